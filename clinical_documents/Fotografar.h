#pragma once
// The camera window "Fotografia": a live preview of the chosen camera (or of
// the pictures of a folder where none is attached), the JPEG quality, and
// the capture of the current frame as a row of the image bank.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <memory>

class FonteVideo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace Ui {
class TFotografar;
}

class TFotografar : public QDialog {
    Q_OBJECT
public:
    explicit TFotografar(QWidget* parent = nullptr);
    ~TFotografar() override;

    // Set by the opener before showing the window.
    QString IndiceImagens;     // the owner key of the captured row (TIPO)
    bool primeiraVez = false;  // the next capture stores a row
    QString xtipopaciente;     // "S": the row is the owner's "FOTO"; else "FOTOEXAME"
    // The row the last capture stored (0: none).
    int numeroCapturado = 0;

    void btnligarClick();
    void btndesligarClick();
    void btn2Click();
    void btn3Click();
    void Timer1Timer();
    // Stores the current frame; false when nothing was stored.
    bool captura();
    bool ligada() const { return fActivated; }

    QLabel* img1 = nullptr;
    QComboBox* cbb1 = nullptr;
    QPushButton* btnligar = nullptr;
    QPushButton* btndesligar = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* btn3 = nullptr;
    QLabel* lbl_camstatus = nullptr;
    QSlider* trckbr1 = nullptr;
    QLineEdit* edt2 = nullptr;
    QCheckBox* CheckBoxTelaAberta = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void estado(bool ligada);
    void mostraQuadro();

    std::unique_ptr<Ui::TFotografar> m_ui;
    std::unique_ptr<FonteVideo> m_fonte;
    bool fActivated = false;
    bool m_previa = false;
    int m_qualidadeGravada = 100;
    QString m_dispositivoGravado;
};
