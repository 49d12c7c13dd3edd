// The attendance's calls to outside services: the exam order to the image
// archive's worklist, the patient's warning about payment requests by
// telephone and the password of the exam-results site, both by WhatsApp.
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>

#include "attendance/Cad_CPS.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "patients/SenhaWeb.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

namespace {

// The attendance's patient as stored now.
QString cadCpsChamadasCelular(int codigoPac)
{
    // The query runs in TransFatura, so a number changed in that transaction and not yet committed
    // is already seen here.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CELULAR FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    // A patient without a row and one whose number is blank give the same empty text, which
    // SpeedButton19Click takes as nobody to write to.
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace

// Meant to run once per window, with m_ui already built: a second call would add another button
// and connect each click twice, sending every message twice.
void TCad_CPS::ligaChamadas()
{
    SpeedButton19 = new QPushButton(QStringLiteral("Whatsapp Paciente"), m_ui->PanelBottom);
    SpeedButton19->setObjectName(QStringLiteral("SpeedButton19"));
    SpeedButton19->setToolTip(QStringLiteral("Envio de mensagem de Internamento"));
    // In a dialog, Enter could otherwise press this button and send a message the user did not ask
    // for.
    SpeedButton19->setAutoDefault(false);
    // Should the panel's layout not be a grid, the cast gives null and the button stays on the
    // panel without a place in the layout.
    if (auto* base = qobject_cast<QGridLayout*>(m_ui->PanelBottom->layout())) base->addWidget(SpeedButton19, 1, 11);
    m_ui->BitBtn30->setToolTip(QStringLiteral("Enviar mensagem Whatapp para Clientes sobre o Cobrança"));
    connect(m_ui->Button5, &QPushButton::clicked, this, ui::guarded([this] { Button5Click(); }));
    connect(SpeedButton19, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton19Click(); }));
    connect(m_ui->BitBtn30, &QPushButton::clicked, this, ui::guarded([this] { BitBtn30Click(); }));
}

void TCad_CPS::Button5Click()
{
    db::DataSet* c = cps1();
    // Without a current attendance the click does nothing, and the right is not even asked.
    if (!c->active() || c->isEmpty()) return;
    ExigeDireito(Direito::Alterar);
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    Dados()->WorklistDCM4CHEE(regra::inteiro(c, "CODIGOCPS"));
}

// Checks go from the cheapest to the send itself: an attendance, the right to change, the
// installation's token, the patient's number. Only a missing token is explained to the user; a
// patient without a number ends the command silently.
void TCad_CPS::SpeedButton19Click()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    ExigeDireito(Direito::Alterar);
    if (LeParametro(QStringLiteral("tokenwhatappgw")).trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Empresa não liberada para enviar whatsapp. Parametro tokenwhatappgw vazio!"));
        return;
    }
    const QString celular = cadCpsChamadasCelular(regra::inteiro(c, "CODIGOPAC"));
    if (celular.isEmpty()) return;
    const QString corpo =
        QStringLiteral("Caro Cliente. Caso receba alguma ligação telefônica de alguém se identificando como do Hospital, para "
                       "solicitar pagamento via depósito bancário ou qualquer outra forma, desconsidere.O hospital só comunica "
                       "cobranças pessoalmente. Qualquer dúvida, entre em contato conosco pelo telefone ") +
        regra::txAberto(DadosEmpresa()->Empresas, "TELEFONE") + QStringLiteral(". ") +
        regra::txAberto(DadosEmpresa()->Empresas, "RAZAOSOCIAL");
    const QString remetente = LeParametro(QStringLiteral("numerowhatappgw"));
    // When the enviaWhatsappPaciente hook is set it takes the place of the data module's send,
    // with the same sender, number and text.
    if (enviaWhatsappPaciente)
        enviaWhatsappPaciente(remetente, QStringLiteral("55") + celular, corpo);
    else
        Dados()->SendToWhatsapp(remetente, QStringLiteral("55") + celular, QStringLiteral("xbazmehqfedc"), QStringLiteral("text"),
                                corpo, QStringLiteral("S"));
}

void TCad_CPS::BitBtn30Click()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    ExigeDireito(Direito::Alterar);
    const int codigoPac = regra::inteiro(c, "CODIGOPAC");
    // A password is never sent twice: one the patient has already can only
    // be replaced by a new one.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    // The question appears only for a password that is not blank; no row or a blank one goes
    // straight on. Refusing leaves before enviaNovaSenha is called, so the present password stays.
    if (!q.isEmpty() && !q.field(0)->asString().trimmed().isEmpty() &&
        !ui::confirm(QStringLiteral("O paciente já tem senha de acesso aos resultados de exames.\r"
                                    "Gerar uma nova senha e enviá-la por WhatsApp?")))
        return;
    // Stays empty unless the hook is set, and enviaNovaSenha then receives it empty.
    senhaweb::Enviador envia;
    if (enviaWhatsappPaciente)
        envia = [this](const QString& remetente, const QString& contato, const QString& corpo) {
            return enviaWhatsappPaciente(remetente, contato, corpo);
        };
    // The patient is fixed again only when the outcome is Enviada; after any other outcome the
    // window's data stays as it was.
    if (senhaweb::enviaNovaSenha(codigoPac, envia) == senhaweb::Envio::Enviada) Dados()->FixaPaciente(QString::number(codigoPac));
}
