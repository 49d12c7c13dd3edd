#pragma once
// A live picture source for the camera window: the workstation's cameras
// (Qt Multimedia) or, where none is attached, the pictures of a folder
// played one after another.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <functional>
#include <memory>
#include <utility>

class FonteVideo {
public:
    virtual ~FonteVideo();
    // The device names the source offers.
    virtual QStringList dispositivos() const = 0;
    // Starts the named device; false when it cannot.
    virtual bool liga(const QString& dispositivo) = 0;
    virtual void desliga() = 0;
    // The latest frame; null before the first one.
    virtual QImage quadro() = 0;
};

// The pictures of a folder (name order) as one device named "Arquivos: "
// + the folder; each frame read is the next picture, round and round.
class FonteVideoPasta : public FonteVideo {
public:
    explicit FonteVideoPasta(QString pasta) : m_pasta(std::move(pasta)) {}
    QStringList dispositivos() const override;
    bool liga(const QString& dispositivo) override;
    void desliga() override { m_ligada = false; }
    QImage quadro() override;

private:
    QString m_pasta;
    QStringList m_arquivos;
    int m_atual = 0;
    bool m_ligada = false;
};

// The cameras of the workstation; a source listing none when the program
// was built without Qt Multimedia.
std::unique_ptr<FonteVideo> fonteVideoCameras();
// The cameras and, when `pasta` is set, the folder besides them.
std::unique_ptr<FonteVideo> fonteVideo(const QString& pasta);
// Replaces the source of fonteVideo (tests); an empty function restores it.
void setFabricaVideo(std::function<std::unique_ptr<FonteVideo>(const QString& pasta)> fabrica);
