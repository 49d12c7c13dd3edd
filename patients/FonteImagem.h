#pragma once
// Where a patient's photo or a scanned document comes from: one interface
// for the scanner, the camera and, in tests, a picture file.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <optional>

class FonteImagem {
public:
    virtual ~FonteImagem();
    // What the source is, for messages ("Arquivo", "Câmera", "Scanner").
    virtual QString nome() const = 0;
    // One picture; none when the device gave nothing (the user gave up, or
    // the picture could not be read).
    virtual std::optional<QImage> captura() = 0;
};

// A picture read from a file.
class FonteImagemArquivo : public FonteImagem {
public:
    explicit FonteImagemArquivo(QString arquivo) : m_arquivo(std::move(arquivo)) {}
    QString nome() const override { return QStringLiteral("Arquivo"); }
    std::optional<QImage> captura() override;

private:
    QString m_arquivo;
};
