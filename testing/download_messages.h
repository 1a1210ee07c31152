#pragma once

// The flash download's message texts exactly as the operator reads them, written out once for
// every test that checks them (the code's own constants are not used to check themselves).
namespace velno::testing::download_messages {

inline constexpr const char* kNoImages = "BMP파일이 없습니다.";
inline constexpr const char* kTooLarge =
    "다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte 까지 가능합니다. : ";
inline constexpr const char* kNoAnswer =
    "RS232C 접속이 안되있거나, 전원연결이 안되있거나, 이전버젼의 VELNO모듈입니다. 이전 버젼의 "
    "업그레이드는 본사에 문의하시기 바랍니다.";
inline constexpr const char* kOldModule =
    "이전버젼의 VELNO모듈입니다. 이전 버젼의 업그레이드는 본사에 문의하시기 바랍니다.";
// Followed by the bytes that came, written out.
inline constexpr const char* kUnexpectedAnswer =
    "다운로드 요청에 대한 응답이 'K'가 아닙니다. 앞선 질의의 응답이 늦게 왔거나 통신 상태가 "
    "좋지 않습니다. 플래시 메모리는 지우지 않았습니다. 받은 바이트: ";
inline constexpr const char* kCommunication =
    "RS232C 통신 에러입니다. 케이블 상태나 전원상태, PC의 통신설정 상태를 점검해 보십시요. ";

} // namespace velno::testing::download_messages
