// "Assinatura Avançada" of the attendance page: the attendance signed
// outside the system, by the cloud-signing page (the sheet written as a PDF
// into the record folder) or by the advanced electronic signature service
// (the clinical text posted as JSON; the hash it returns marks the
// attendance as signed).
#include <QtCore/QDateTime>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <stdexcept>

#include "attendance/AssinaturaAvancada.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "physician_record/AssinaturaAtendimento.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"

// Puts the signing button on the page and, on a click, signs the attendance selected in CPS1. A
// filled SafeID_client_id sends the click to the cloud page with a freshly written sheet.
// Otherwise the patient's identifiers are read from the database, pending edits are posted, and
// the clinical text goes to the signing service. The hash that comes back is stored in CPS1.HASH,
// the same field that stops a second signature on this path, so the posting and the HASH test both
// come before the service is called.
void TCad_CPSMed::ligaAssinatura()
{
    // Without the panel the button is still created, on TabSheet12; without a box layout it is
    // created but not inserted into a column.
    auto* painel = findChild<QWidget*>(QStringLiteral("PainelAcoes"));
    auto* coluna = painel ? qobject_cast<QBoxLayout*>(painel->layout()) : nullptr;
    BotaoAssinaturaAvancada = new QPushButton(QStringLiteral("Assinatura Avançada"), painel ? painel : m_ui->TabSheet12);
    BotaoAssinaturaAvancada->setObjectName(QStringLiteral("BotaoAssinaturaAvancada"));
    BotaoAssinaturaAvancada->setAutoDefault(false);
    // Index count() - 1 puts the button just before the column's last item: with five items it
    // becomes the fifth and the old last one the sixth.
    if (coluna) coluna->insertWidget(coluna->count() - 1, BotaoAssinaturaAvancada);
    connect(BotaoAssinaturaAvancada, &QPushButton::clicked, this, ui::guarded([this] { BotaoAssinaturaAvancadaClick(); }));
}

void TCad_CPSMed::BotaoAssinaturaAvancadaClick()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return ui::information(QStringLiteral("Primeiro Selecione um Paciente na lista"));
    const QString n = regra::tx(c, "CODIGOCPS");
    if (!LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) {
        // Cloud signing: the sheet goes into the record folder and the signer's page opens on it.
        if (!impressaomed::FichadoAtendimento1Click(this, 7)) return;
        // For attendance 123 the path is \prontuario_123\atendimento_123. It is reached only when
        // the sheet step reported success.
        abrePaginaAssinatura(QStringLiteral("\\prontuario_") + n + QStringLiteral("\\atendimento_") + n);
        return;
    }
    // The patient as stored now: another window may have just filled in the CPF.
    db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
    p.setSql(QStringLiteral("SELECT A_NOME, A_CPF, MATRICULA FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    p.setParam(QStringLiteral("CODIGOPAC"), regra::inteiro(c, "CODIGOPAC"));
    p.open();
    const QString cpfPaciente = regra::tx(&p, "A_CPF").trimmed();
    const QString matricula = regra::tx(&p, "MATRICULA").trimmed();
    // One identifier is enough. With both blank the click ends before edits are posted or text is
    // sent.
    if (cpfPaciente.isEmpty() && matricula.isEmpty()) {
        ui::warning(QStringLiteral("Necessário CPF do paciente e ou Matricula do Paciente"));
        return;
    }
    // Posted before the document is built, so the physician and date read from CPS1 below are
    // those of the saved row.
    if (c->state() == db::State::Edit || c->state() == db::State::Insert) {
        gravaEditores(DataSource);
        c->post();
    }
    if (!regra::tx(c, "HASH").trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
        return;
    }
    const QString token = assinatura::LeTokenProntuario();
    try {
        // A missing editor gives an empty text instead of stopping the signature; toPlainText
        // drops the formatting.
        const auto texto = [this](const char* nome) {
            auto* e = controle<ui::DBRichEdit>(nome);
            return e ? e->toPlainText() : QString();
        };
        const QString clinico = assinaturaatend::TextoClinico({texto("QueixadoPaciente"), texto("w_ExameFisico"),
                                                               texto("CampoConclusaoDiagnostico"), texto("DBRichEdit5b"),
                                                               texto("DBRichEdit9b"), texto("DBRichEdit2")});
        const assinaturaatend::Atendimento atendimento{n, regra::tx(c, "MEDRESP"),
                                                        regra::data(c, "A_DATAFAT").toString(QStringLiteral("dd/MM/yyyy")),
                                                        regra::tx(&p, "A_NOME")};
        const QByteArray documento = assinaturaatend::DocumentoEnvio(
            atendimento, regra::tx(DadosEmpresa()->Empresas, "CNPJ"), regra::tx(DadosUsuarios()->Vendedor, "A_CPF"), cpfPaciente, matricula,
            assinaturaatend::DocumentoConteudo(atendimento, clinico));
        QString hash;
        // A false result leaves HASH as it was, so the attendance can be sent again.
        if (!assinatura::EnviaAssinaturaAvancada(documento, token, false, hash)) return;
        // An answer without the document's hash signs nothing.
        if (hash.trimmed().isEmpty()) {
            ui::error(QStringLiteral("O serviço de assinatura não devolveu a confirmação.\rO atendimento não foi assinado."));
            return;
        }
        // HASH is written by a direct statement, not through the CPS1 dataset; commitRetaining
        // makes it permanent while keeping the shared transaction open.
        db::Query grava(SGBD()->Fatura, SGBD()->TransFatura);
        grava.setSql(QStringLiteral("UPDATE CPS1 SET HASH = :HASH WHERE CODIGOCPS = :CODIGOCPS"));
        grava.setParam(QStringLiteral("HASH"), hash.trimmed());
        grava.setParam(QStringLiteral("CODIGOCPS"), regra::inteiro(c, "CODIGOCPS"));
        grava.execSQL();
        SGBD()->TransFatura->commitRetaining();
        // The loaded CPS1 row does not know of the direct UPDATE, so the attendance is released
        // with 0 and selected again by its code.
        Dados()->FixaCPS(QStringLiteral("0"));
        Dados()->FixaCPS(n);
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Atenção ocorreu um na consulta - ") + QString::fromUtf8(e.what()));
    }
}
