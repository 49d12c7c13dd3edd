// The camera through Qt Multimedia: a small window shows what the default
// video input sees; "Capturar" takes the picture, "Cancelar" gives up.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtMultimedia/QCamera>
#include <QtMultimedia/QCameraDevice>
#include <QtMultimedia/QImageCapture>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimediaWidgets/QVideoWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/FonteImagem.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// Keeps only the device description between captures; the camera itself is opened and stopped
// within each call of captura.
class FonteImagemCameraQt : public FonteImagem {
public:
    explicit FonteImagemCameraQt(QCameraDevice dispositivo) : m_dispositivo(std::move(dispositivo)) {}
    QString nome() const override { return QStringLiteral("Câmera"); }

    std::optional<QImage> captura(QWidget* janela) override
    {
        QDialog dlg(janela);
        dlg.setObjectName(QStringLiteral("Fotografar"));
        dlg.setWindowTitle(QStringLiteral("Fotografar"));
        auto* video = new QVideoWidget(&dlg);
        video->setMinimumSize(320, 240);
        auto* capturar = new QPushButton(QStringLiteral("Capturar"), &dlg);
        capturar->setObjectName(QStringLiteral("BotaoCapturar"));
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &dlg);
        cancelar->setObjectName(QStringLiteral("BotaoCancelar"));
        auto* botoes = new QHBoxLayout;
        botoes->addStretch();
        botoes->addWidget(capturar);
        botoes->addWidget(cancelar);
        auto* layout = new QVBoxLayout(&dlg);
        // The stretch of 1 gives the preview the extra height when the window grows.
        layout->addWidget(video, 1);
        layout->addLayout(botoes);

        // Declared before the session that points to them, the camera and the image capture are
        // destroyed after it; the dialog, which owns the video widget, goes last of all.
        QCamera camera(m_dispositivo);
        QImageCapture foto;
        QMediaCaptureSession sessao;
        sessao.setCamera(&camera);
        sessao.setImageCapture(&foto);
        sessao.setVideoOutput(video);
        std::optional<QImage> imagem;
        QObject::connect(capturar, &QPushButton::clicked, &dlg, ui::guarded([&foto] {
            // A click before the camera is ready does nothing and the window stays open. The
            // capture is asynchronous: this call only asks for the picture, which arrives through
            // imageCaptured below.
            if (foto.isReadyForCapture()) foto.capture();
        }));
        QObject::connect(&foto, &QImageCapture::imageCaptured, &dlg, [&imagem, &dlg](int, const QImage& i) {
            // The references to locals hold because exec() keeps this function on the stack while
            // the signal can arrive. The picture is stored before accept() ends that loop.
            imagem = i;
            dlg.accept();
        });
        QObject::connect(cancelar, &QPushButton::clicked, &dlg, &QDialog::reject);
        camera.start();
        dlg.exec();
        camera.stop();
        // Cancelling or closing the window leaves the optional empty, so giving up and receiving a
        // null picture look the same to the caller.
        if (!imagem || imagem->isNull()) return std::nullopt;
        return imagem;
    }

private:
    QCameraDevice m_dispositivo;
};

}  // namespace

std::unique_ptr<FonteImagem> fonteImagemProcuraCamera()
{
    // Looked up on each call, so a camera plugged in later is found by the next call; a source
    // already made keeps the device it was given.
    const QCameraDevice padrao = QMediaDevices::defaultVideoInput();
    if (padrao.isNull()) return nullptr;
    return std::make_unique<FonteImagemCameraQt>(padrao);
}
