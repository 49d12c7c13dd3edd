// The cameras of the workstation through Qt Multimedia: the frames reach a
// video sink and the latest one is kept for the preview and the capture.
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtMultimedia/QCamera>
#include <QtMultimedia/QCameraDevice>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>
#include <memory>

#include "platform/ui/FonteVideo.h"

namespace {

class FonteVideoQt : public FonteVideo {
public:
    QStringList dispositivos() const override
    {
        QStringList r;
        for (const QCameraDevice& d : QMediaDevices::videoInputs()) r << d.description();
        return r;
    }

    bool liga(const QString& dispositivo) override
    {
        desliga();
        for (const QCameraDevice& d : QMediaDevices::videoInputs()) {
            if (d.description() != dispositivo) continue;
            m_camera = std::make_unique<QCamera>(d);
            m_sink = std::make_unique<QVideoSink>();
            m_sessao = std::make_unique<QMediaCaptureSession>();
            m_sessao->setCamera(m_camera.get());
            m_sessao->setVideoSink(m_sink.get());
            // The frame is kept as it comes; it is turned into a picture only when read.
            QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
                             [this](const QVideoFrame& f) { m_quadro = f; });
            m_camera->start();
            if (m_camera->error() != QCamera::NoError) {
                desliga();
                return false;
            }
            return true;
        }
        return false;
    }

    void desliga() override
    {
        if (m_camera) m_camera->stop();
        m_sessao.reset();
        m_sink.reset();
        m_camera.reset();
        m_quadro = QVideoFrame();
    }

    QImage quadro() override { return m_quadro.isValid() ? m_quadro.toImage() : QImage(); }

    ~FonteVideoQt() override { desliga(); }

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_sessao;
    QVideoFrame m_quadro;
};

}  // namespace

std::unique_ptr<FonteVideo> fonteVideoCameras() { return std::make_unique<FonteVideoQt>(); }
