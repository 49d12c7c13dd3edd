/*
 * Asks which attendance a prescription is to be made for and closes with OK only once the database
 * has confirmed it. The number may be typed, picked in the attendance search or picked on the bed
 * map; each path ends in w_PacienteExit, the one place that sets m_atendimento above zero. A later
 * edit of the text zeroes it again, so the number on screen and the accepted attendance stay in
 * step.
 */
#include "prescription/IncPrescricao.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_IncPrescricao.h"

TIncPrescricao::TIncPrescricao(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TIncPrescricao>())
{
    m_ui->setupUi(this);
    w_Prescricao = m_ui->w_Prescricao;
    w_Modelo = m_ui->w_Modelo;
    w_NomePac = m_ui->w_NomePac;
    w_Paciente = m_ui->w_Paciente;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn1->setEnabled(false);
    // An edit withdraws the acceptance: after 120 is accepted, typing 1205 leaves m_atendimento at
    // 0 until the next lookup. setText fires this too, so code that fills in the number must call
    // w_PacienteExit afterwards, not before.
    connect(w_Paciente, &QLineEdit::textChanged, this, [this](const QString& t) {
        BitBtn1->setEnabled(!t.trimmed().isEmpty());
        m_atendimento = 0;
        if (t.trimmed().isEmpty()) w_NomePac->clear();
    });
    connect(w_Paciente, &QLineEdit::editingFinished, this, ui::guarded([this] {
                if (!w_Paciente->text().trimmed().isEmpty() && !m_atendimento) w_PacienteExit();
            }));
    consultaAtendimento = [this] {
        TConsultaAPac consulta(this);
        // The result starts at "0", so leaving the search without a choice counts as no
        // attendance.
        consulta.Resultado->setText(QStringLiteral("0"));
        consulta.exec();
        return consulta.Resultado->text() == QLatin1String("0") ? 0 : static_cast<int>(consulta.CodigoCPSno());
    };
    connect(m_ui->SB2, &QPushButton::clicked, this, ui::guarded([this] {
                if (const int cps = consultaAtendimento ? consultaAtendimento() : 0; cps > 0) {
                    w_Paciente->setText(QString::number(cps));
                    w_PacienteExit();
                }
            }));
    consultaMapa = [this] { return static_cast<int>(EscolheInternado(this)); };
    connect(m_ui->SpeedButton8, &QPushButton::clicked, this, ui::guarded([this] {
                const int cps = consultaMapa ? consultaMapa() : 0;
                if (cps <= 0) return;
                w_Paciente->setText(QString::number(cps));
                // The lookup has already set m_atendimento, so this click accepts without a second
                // query.
                if (w_PacienteExit()) BitBtn1->click();
            }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] {
                if (m_atendimento > 0 || w_PacienteExit()) accept();
            }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TIncPrescricao::~TIncPrescricao() = default;

void TIncPrescricao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (w_Paciente->text().trimmed().isEmpty() || m_atendimento > 0) return;
    w_Paciente->setFocus();
    // Guarded because an exception must not leave a Qt event handler.
    ui::runGuarded([this] { w_PacienteExit(); });
}

bool TIncPrescricao::w_PacienteExit()
{
    // Cleared first, so each failing path below leaves no attendance accepted, a query that throws
    // included.
    m_atendimento = 0;
    bool ok = false;
    const int cps = w_Paciente->text().trimmed().toInt(&ok);
    const bool rj = regra::txAberto(DadosEmpresa()->Empresas, "UF").trimmed().toUpper() == QLatin1String("RJ");
    if (ok && cps > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Code 1 of CODIGOPLA passes only when UF is RJ; " rj " counts as well, being trimmed and
        // upper-cased first.
        q.setSql(QStringLiteral("SELECT P.A_NOME FROM PACIENTE P INNER JOIN CPS1 C1 ON (C1.CODIGOPAC = P.CODIGOPAC) "
                                "WHERE C1.CODIGOCPS = :CPS AND C1.CODIGOPLA IN ") +
                 (rj ? QStringLiteral("(1, 2, 3, 7)") : QStringLiteral("(2, 3, 7)")));
        q.setParam(QStringLiteral("CPS"), cps);
        q.open();
        if (!q.isEmpty()) {
            w_NomePac->setText(q.field(0)->asString().trimmed());
            m_atendimento = cps;
            return true;
        }
    }
    w_NomePac->clear();
    ui::error(QString::fromUtf8("Prontuário não encontrado"));
    w_Paciente->setFocus();
    return false;
}
