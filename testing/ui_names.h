#pragma once

// The panel's controls by what they do, for the tests. The object names are the designer's
// ("Command38"), kept so that the panel's layout and its stored settings stay as they were;
// a test says ui::downloadButton and the name is looked up here.
namespace ui {

// Buttons.
inline constexpr const char* fontButton = "Command1";
inline constexpr const char* exitButton = "Command2";
inline constexpr const char* clearScreenButton = "Command3"; // the screen panel's, all layers
inline constexpr const char* fontStyleButton = "Command4";
inline constexpr const char* offsetButton = "Command5";
inline constexpr const char* gprintButton = "Command7";
inline constexpr const char* lineButton = "Command17";
inline constexpr const char* logicalPopButton = "Command29";
inline constexpr const char* directPrintButton = "Command37"; // "BMP Direct Print"
inline constexpr const char* downloadButton = "Command38";    // "Download BMP file"
inline constexpr const char* bmpPrintButton = "Command39";    // "BMP Print"
inline constexpr const char* getIdButton = "Command47";
inline constexpr const char* readBufferFreeButton = "Command48";

// Fields, labels and boxes.
inline constexpr const char* bmpPrintX = "Text72";
inline constexpr const char* bmpPrintY = "Text73";
inline constexpr const char* bmpPrintNumber = "Text74";
inline constexpr const char* idLabel = "Label55";         // the character GetID shows
inline constexpr const char* freeBufferLabel = "Label56"; // what Read Buffer Free shows
inline constexpr const char* backlightCheck = "Check1";

} // namespace ui
