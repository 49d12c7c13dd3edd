#pragma once
// Where a patient's photo or a scanned document comes from: one interface
// for the scanner, the camera and, in tests, a picture file.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

class FonteImagem {
public:
    virtual ~FonteImagem();
    // What the source is, for messages ("Arquivo", "Câmera", "Scanner").
    virtual QString nome() const = 0;
    // One picture; none when the device gave nothing (the user gave up, or
    // the picture could not be read). `janela` is the window the device's
    // own dialog (the camera's preview) stands over.
    virtual std::optional<QImage> captura(QWidget* janela = nullptr) = 0;
    // Every page the device gives in one go (a document feeder, a folder);
    // a single-picture device gives its one picture.
    virtual std::vector<QImage> capturaPaginas(QWidget* janela = nullptr);
};

// A picture read from a file.
class FonteImagemArquivo : public FonteImagem {
public:
    explicit FonteImagemArquivo(QString arquivo) : m_arquivo(std::move(arquivo)) {}
    QString nome() const override { return QStringLiteral("Arquivo"); }
    std::optional<QImage> captura(QWidget* janela = nullptr) override;

private:
    QString m_arquivo;
};

// The pictures of a folder as the pages of one scan, in name order; a
// multi-page TIFF gives each of its pages. Where no scanner is attached.
class FonteImagemPasta : public FonteImagem {
public:
    explicit FonteImagemPasta(QString pasta) : m_pasta(std::move(pasta)) {}
    QString nome() const override { return QStringLiteral("Pasta"); }
    std::optional<QImage> captura(QWidget* janela = nullptr) override;
    std::vector<QImage> capturaPaginas(QWidget* janela = nullptr) override;

private:
    QString m_pasta;
};

using FabricaFonteImagem = std::function<std::unique_ptr<FonteImagem>()>;

// The scanner of the workstation (the first one SANE finds), or null when
// there is none or the program was built without SANE.
std::unique_ptr<FonteImagem> fonteScanner();
// The camera of the workstation (the default video input of Qt Multimedia),
// or null when there is none or the program was built without it.
std::unique_ptr<FonteImagem> fonteCamera();
// Replace the device lookups (tests give a file source); an empty function
// restores the device.
void setFabricaScanner(FabricaFonteImagem fabrica);
void setFabricaCamera(FabricaFonteImagem fabrica);

// The device backends, one file each, built when their library is found
// (else a stand-in that finds no device).
std::unique_ptr<FonteImagem> fonteImagemProcuraScanner();
std::unique_ptr<FonteImagem> fonteImagemProcuraCamera();
