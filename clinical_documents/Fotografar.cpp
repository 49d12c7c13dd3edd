/*
 * Shows live frames from a video source in a dialog and stores one of them as a JPEG row in the
 * IMAGENS table. The opener sets the owner key, the kind and primeiraVez before showing the
 * window; showing it turns the source on, and a timer then refreshes the preview. Capturing stops
 * the timer, stores the frame and closes the dialog, after which numeroCapturado tells the opener
 * which row was written. Closing by any result passes through done(), which turns the source off
 * and keeps the settings.
 */
#include "clinical_documents/Fotografar.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QIntValidator>
#include <QtGui/QPixmap>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <stdexcept>

#include "clinical_documents/BancoImagens.h"
#include "data/ArquivosValores.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/FonteVideo.h"
#include "platform/ui/Messages.h"
#include "ui_Fotografar.h"

namespace {

// Without a loaded settings file the default is returned, so the window also opens with no
// configuration.
QString fotografarIni(const char* secao, const char* chave, const QString& padrao = {})
{
    return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QLatin1String(secao), QLatin1String(chave), padrao) : padrao;
}

// Returns 0 when no user is available, that is, when the data set is missing, closed or empty.
int fotografarUsuario()
{
    db::DataSet* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    if (!v || !v->active() || v->isEmpty()) return 0;
    return v->fieldByName(QStringLiteral("CODIGO"))->asInteger();
}

}  // namespace

// The saved values are put into the widgets before the signals are connected, so loading them does
// not trigger the handlers.
TFotografar::TFotografar(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFotografar>())
{
    m_ui->setupUi(this);
    img1 = m_ui->img1;
    cbb1 = m_ui->cbb1;
    btnligar = m_ui->btnligar;
    btndesligar = m_ui->btndesligar;
    btn2 = m_ui->btn2;
    btn3 = m_ui->btn3;
    lbl_camstatus = m_ui->lbl_camstatus;
    trckbr1 = m_ui->trckbr1;
    edt2 = m_ui->edt2;
    CheckBoxTelaAberta = m_ui->CheckBoxTelaAberta;
    // The validator still lets the field be empty while the user types, which is why the
    // textEdited handler checks the range again.
    edt2->setValidator(new QIntValidator(1, 100, edt2));

    // Where no camera is attached, the pictures of config.ini [WEBCAM] pasta.
    m_fonte = fonteVideo(fotografarIni("WEBCAM", "pasta").trimmed());
    bool ok = false;
    m_qualidadeGravada = fotografarIni("Config", "JPGQuality", QStringLiteral("100")).trimmed().toInt(&ok);
    // An unreadable or out-of-range setting counts as 100: "abc", "0" and "150" all end up there.
    if (!ok || m_qualidadeGravada < 1 || m_qualidadeGravada > 100) m_qualidadeGravada = 100;
    trckbr1->setValue(m_qualidadeGravada);
    edt2->setText(QString::number(m_qualidadeGravada));
    cbb1->addItems(m_fonte->dispositivos());
    m_dispositivoGravado = fotografarIni("WEBCAM", "Device");
    // findText gives -1 for a device that is no longer listed. Nothing is selected then, and
    // btnligarClick returns without turning anything on.
    cbb1->setCurrentIndex(cbb1->findText(m_dispositivoGravado));
    estado(false);

    connect(trckbr1, &QSlider::valueChanged, this, [this](int v) {
        if (edt2->text().toInt() != v) edt2->setText(QString::number(v));
    });
    // textEdited is emitted for typing but not for setText, so the two handlers do not call each
    // other in a circle. Typing 75 moves the slider to 7 and then to 75, and the comparison above
    // leaves the typed text alone.
    connect(edt2, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        const int v = t.toInt(&ok);
        if (ok && v >= 1 && v <= 100) trckbr1->setValue(v);
    });
    connect(btnligar, &QPushButton::clicked, this, ui::guarded([this] { btnligarClick(); }));
    connect(btndesligar, &QPushButton::clicked, this, ui::guarded([this] { btndesligarClick(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { btn3Click(); }));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A tick every 400 ms gives about two and a half preview frames a second.
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] { Timer1Timer(); }));
    Timer1->start();
}

// Turns the source off even if the dialog is destroyed without passing through done(). The
// destructor is defined here because the header merely declares the two types held by unique_ptr,
// and deleting them needs their full definitions.
TFotografar::~TFotografar()
{
    if (m_fonte) m_fonte->desliga();
}

// The one place that changes fActivated, so the flag, the label and the two buttons stay in step.
// Turning off also ends the preview and clears the last picture.
void TFotografar::estado(bool ligada)
{
    fActivated = ligada;
    lbl_camstatus->setText(ligada ? QStringLiteral("Ligada") : QStringLiteral("Desligada"));
    lbl_camstatus->setStyleSheet(ligada ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    btnligar->setEnabled(!ligada);
    btndesligar->setEnabled(ligada);
    if (!ligada) {
        m_previa = false;
        img1->clear();
    }
}

void TFotografar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Reset on showing, so a number left from an earlier use is not taken for a new capture.
    numeroCapturado = 0;
    if (!fActivated) btnligarClick();
}

void TFotografar::btnligarClick()
{
    const QString nome = cbb1->currentText().trimmed();
    if (nome.isEmpty()) return;
    // The state follows the result of liga, so a device that fails to start is shown as off.
    estado(m_fonte->liga(nome));
}

void TFotografar::btndesligarClick()
{
    m_fonte->desliga();
    estado(false);
}

void TFotografar::mostraQuadro()
{
    const QImage q = m_fonte->quadro();
    // When no frame is ready, the picture already on screen stays. Otherwise the frame is fitted
    // without distortion: 640 by 480 in an area of 320 by 300 becomes 320 by 240.
    if (q.isNull()) return;
    img1->setPixmap(QPixmap::fromImage(q).scaled(img1->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFotografar::btn2Click()
{
    if (!fActivated) return;
    m_previa = true;
    // Draws at once instead of waiting for the next tick.
    mostraQuadro();
}

void TFotografar::Timer1Timer()
{
    // The preview follows the camera while it runs or while the window is kept open.
    if (fActivated && (m_previa || CheckBoxTelaAberta->isChecked())) mostraQuadro();
}

// Works once per permission: primeiraVez must be true, and a successful capture clears it, so the
// opener has to set it again for another row. The frame, the conversion and the database are
// checked before a row number is drawn.
bool TFotografar::captura()
{
    if (!primeiraVez) return false;
    // The frame of this moment, taken once: the preview and the capture read the same source in turn.
    const QImage quadro = m_fonte->quadro();
    if (quadro.isNull()) {
        ui::warning(QStringLiteral("A câmera ainda não enviou nenhuma imagem."));
        return false;
    }
    const QByteArray jpeg = JpegDoBanco(quadro, trckbr1->value());
    if (jpeg.isEmpty()) {
        ui::error(QStringLiteral("Não foi possível converter a imagem."));
        return false;
    }
    TSGBD* s = SGBD();
    db::Database* banco = s ? s->Imagens : nullptr;
    if (!banco || banco->databaseName().isEmpty()) {
        ui::warning(QStringLiteral("Banco de imagens não configurado."));
        return false;
    }
    db::Transaction* tr = s->TransImagens;
    // The number is drawn before the insert so that the same value can be stored and then reported
    // in numeroCapturado.
    const int numero = static_cast<int>(banco->nextValue(QStringLiteral("GEN_IMAGENS")));
    try {
        db::Query q(banco, tr);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, ARQUIVO, USER1, DATA1, DATA, EXTENSAO, USUARIO) "
                                "VALUES (:NUMERO, :TIPO, :NOME, :IMAGEM, 'Fotografia', :USER1, :DATA1, :DATA, 'JPG', :USUARIO)"));
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.setParam(QStringLiteral("TIPO"), IndiceImagens);
        q.setParam(QStringLiteral("NOME"), xtipopaciente == QLatin1String("S") ? QStringLiteral("FOTO") : QStringLiteral("FOTOEXAME"));
        q.setParam(QStringLiteral("IMAGEM"), jpeg);
        q.setParam(QStringLiteral("USER1"), fotografarUsuario());
        q.setParam(QStringLiteral("USUARIO"), fotografarUsuario());
        q.setParam(QStringLiteral("DATA1"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("DATA"), QDateTime::currentDateTime());
        q.execSQL();
        // The retaining forms of commit and rollback keep the transaction usable afterwards, which
        // matters because it belongs to the shared SGBD() object and not to this window.
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        throw;
    }
    // Changed after the commit, so a failed attempt can be repeated.
    primeiraVez = false;
    numeroCapturado = numero;
    return true;
}

void TFotografar::btn3Click()
{
    btn3->setEnabled(false);
    // Message boxes run their own event loop, in which the timer would go on reading frames and
    // the button could be pressed again.
    Timer1->stop();
    // The destructor restores the button and the timer on every way out, including an early return
    // or an exception.
    struct Volta {
        TFotografar* j;
        ~Volta()
        {
            j->btn3->setEnabled(true);
            j->Timer1->start();
        }
    } volta{this};
    if (!fActivated) {
        ui::warning(QStringLiteral("A Webcam precisa estar ligada!"));
        return;
    }
    m_previa = false;
    if (!captura()) return;
    // Turning off here disables btndesligar, so done(), which accept() calls, does not turn the
    // source off a second time.
    btndesligarClick();
    accept();
}

// Accepting and rejecting both arrive here, so the settings are kept even when no picture was
// taken.
void TFotografar::done(int r)
{
    if (btndesligar->isEnabled()) btndesligarClick();
    // The quality and the device chosen are kept for the next time.
    if (Arquivos::IniConfig) {
        try {
            // Each value is written just when it differs from the one last read or saved, so an
            // unchanged setting leaves the file untouched.
            if (trckbr1->value() != m_qualidadeGravada) {
                Arquivos::IniConfig->writeInteger(QStringLiteral("Config"), QStringLiteral("JPGQuality"), trckbr1->value());
                m_qualidadeGravada = trckbr1->value();
            }
            const QString d = cbb1->currentText();
            if (!d.isEmpty() && d != m_dispositivoGravado) {
                Arquivos::IniConfig->writeString(QStringLiteral("WEBCAM"), QStringLiteral("Device"), d);
                m_dispositivoGravado = d;
            }
        } catch (const std::exception&) {
            // A settings file that cannot be written keeps the old values.
        }
    }
    QDialog::done(r);
}
