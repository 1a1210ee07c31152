#pragma once

// The picture converter's cases share this: pictures drawn with QImage, their first bytes and
// dark share, and a folder the files are written to.
#include "images/mono_bmp.h"
#include "picture/picture_converter.h"
#include "testing/hex.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velno::picturetest {

using testing::hex;

inline Bytes tail(const Bytes& file, std::size_t from) {
    return Bytes(file.begin() + std::ptrdiff_t(from), file.end());
}

inline QImage flatGrey(int w, int h, int value) {
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(qRgb(value, value, value));
    return image;
}

// The first byte of every row, top row first: eight pixels, the leftmost in the top bit, 1 light.
inline Bytes firstBytes(const QImage& mono) {
    Bytes out;
    for (int y = 0; y < mono.height(); ++y)
        out.push_back(mono.constScanLine(y)[0]);
    return out;
}

inline double darkShare(const QImage& mono) {
    int dark = 0;
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            dark += mono.pixelIndex(x, y) == 0;
    return double(dark) / (mono.width() * mono.height());
}

// 16 × 2: the top row from black to white in steps of 17, the bottom row the other way.
inline QImage greyRamp() {
    QImage image(16, 2, QImage::Format_Grayscale8);
    for (int x = 0; x < 16; ++x) {
        image.scanLine(0)[x] = uchar(x * 17);
        image.scanLine(1)[x] = uchar(255 - x * 17);
    }
    return image;
}

// The start of a PNG that declares the given size: signature, header chunk and the beginning of
// its pixel data, as a decoder sees it before it allocates anything.
inline QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    auto be32 = [](QByteArray& b, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.append(char((v >> shift) & 0xFF));
    };
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        quint32 crc = 0xFFFFFFFF;
        for (const char byte : body) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        be32(png, quint32(data.size()));
        png.append(body);
        be32(png, ~crc);
    };
    QByteArray header;
    be32(header, width);
    be32(header, height);
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk("IHDR", header);
    chunk("IDAT", qCompress(QByteArray(64, 0)).mid(4)); // zlib data of the first row's start
    return png;
}

class PictureFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString save(const QImage& image, const QString& name) const {
        EXPECT_TRUE(image.save(path(name))) << name.toStdString();
        return path(name);
    }
    QString write(const QByteArray& bytes, const QString& name) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    Bytes read(const QString& name) const {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        return Bytes(all.begin(), all.end());
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
};

} // namespace velno::picturetest
