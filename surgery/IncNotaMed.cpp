/*
 * Copies a model's bulletin to another attendance. The attendance number gets into w_Paciente by
 * typing, by the lookup of SB2Click or by the bed map of SpeedButton8Click, and ChecaAtendimento
 * checks it on each path and once more just before the copy. w_Prescricao must hold the model's
 * number by then; novoBoletim gives the copy's number afterwards.
 */
#include "surgery/IncNotaMed.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/Error.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/BoletimRegras.h"
#include "ui_IncNotaMed.h"

TIncNotaMed::TIncNotaMed(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TIncNotaMed>())
{
    m_ui->setupUi(this);
    w_Prescricao = m_ui->w_Prescricao;
    w_Modelo = m_ui->w_Modelo;
    w_Paciente = m_ui->w_Paciente;
    w_NomePac = m_ui->w_NomePac;
    BitBtn1 = m_ui->BitBtn1;
    // Without a validator any text can be typed; ChecaAtendimento turns down what is not a number.
    w_Paciente->setValidator(nullptr);
    BitBtn1->setEnabled(false);
    connect(w_Paciente, &QLineEdit::textChanged, this, [this](const QString& t) { BitBtn1->setEnabled(!t.trimmed().isEmpty()); });
    w_Paciente->installEventFilter(this);
    connect(m_ui->SB2, &QPushButton::clicked, this, ui::guarded([this] { SB2Click(); }));
    connect(m_ui->SpeedButton8, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton8Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TIncNotaMed::~TIncNotaMed() = default;

bool TIncNotaMed::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the attendance checks it; a refused one keeps the focus.
    if (o == w_Paciente && e->type() == QEvent::FocusOut && !w_Paciente->text().trimmed().isEmpty() && !m_criando)
        ui::runGuarded([this] { ChecaAtendimento(); });
    return QDialog::eventFilter(o, e);
}

bool TIncNotaMed::ChecaAtendimento()
{
    bool ok = false;
    const qint64 cps = w_Paciente->text().trimmed().toLongLong(&ok);
    // Text that is no number, zero and negative numbers skip the lookup and end in the same empty
    // name as a refused attendance, so one message covers them all.
    const QString nome = ok && cps > 0 ? boletim::pacienteParaModelo(cps) : QString();
    if (nome.isEmpty()) {
        w_NomePac->clear();
        ui::error(QStringLiteral("Prontuário não encontrado"));
        w_Paciente->setFocus();
        return false;
    }
    w_NomePac->setText(nome);
    return true;
}

void TIncNotaMed::SB2Click()
{
    const qint64 cps = escolheAtendimento ? escolheAtendimento() : registro::escolheAtendimento();
    if (cps <= 0) return;
    w_Paciente->setText(QString::number(cps));
    ChecaAtendimento();
}

void TIncNotaMed::SpeedButton8Click()
{
    qint64 cps = 0;
    if (escolheNoMapa) {
        cps = escolheNoMapa();
    } else {
        auto* m = ui::dialogoProprio<TOcupLeito>(this);
        // Cleared first so that a number left in the dialog cannot pass for a choice: the result
        // of exec is not looked at, only this number.
        m->Codigocps = 0;
        m->exec();
        cps = static_cast<qint64>(m->Codigocps);
    }
    if (cps <= 0) return;
    w_Paciente->setText(QString::number(cps));
    // A valid choice on the map starts the copy at once, while SB2Click only fills in the field.
    if (ChecaAtendimento()) BitBtn1->click();
}

void TIncNotaMed::BitBtn1Click()
{
    // A second press while the first copy runs, or after it, copies nothing.
    if (m_criando || !BitBtn1->isEnabled()) return;
    m_criando = true;
    // Clears m_criando on every way out, early returns and exceptions included.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_criando};
    if (!ChecaAtendimento()) return;
    const qint64 cps = w_Paciente->text().trimmed().toLongLong();
    BitBtn1->setEnabled(false);
    try {
        m_novo = boletim::copiaModelo(w_Prescricao->text().trimmed().toInt(), cps);
    } catch (const db::Error&) {
        // Only a failed copy enables the button again, for another try; after a success it stays
        // disabled.
        BitBtn1->setEnabled(true);
        ui::error(QStringLiteral("Ocorreu um erro na geração do Boletim cirurgico baseado no Modelo"));
        return;
    }
    if (mostraBoletim) mostraBoletim(m_novo);
    ui::information(QStringLiteral("Cópia Realizada com sucesso da Nota Cirurgica.") + QLatin1Char('\r') + QStringLiteral("Prontuário ") +
                    QString::number(cps));
    accept();
}
