// The admission note's "AIH": the editable AIH request window of the billing
// side, or one of the three request forms filled from the note.
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include "clinical_documents/DadosCPSMED.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_Admissao.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/db/Database.h"

namespace {

// True only when the parameter's trimmed value is exactly "S"; an empty value, a lowercase "s" or
// other text counts as off.
bool admAihParametro(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); }

// The attendance's main procedure as the forms print it: the code (group
// and code) and the name; both empty when it has none or the catalogue lacks it.
std::pair<QString, QString> admAihProcedimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    const QString principal = regra::txAberto(c, "PRINCIPAL").trimmed();
    // Without a main procedure there is nothing to look up, so the catalogue query is skipped.
    if (principal.isEmpty()) return {};
    const QString grupo = regra::txAberto(c, "GRUPOSUS").trimmed();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT SUBSTRING(A_NOME FROM 1 FOR 70) AS A_NOME FROM SERVICOS WHERE GRUPOSUS = :GRUPO AND A_CODAMB = :CODIGO"));
    q.setParam(QStringLiteral("GRUPO"), grupo);
    q.setParam(QStringLiteral("CODIGO"), principal);
    q.open();
    if (q.isEmpty()) return {};
    // Group and code are joined with no separator: group "04" and code "123" give "04123". The
    // name was already cut to 70 characters by the SQL, and the trim then removes its padding.
    return {grupo + principal, q.field(0)->asString().trimmed()};
}

}  // namespace

// Tries the outputs in a fixed order and stops at the first that applies: the editable window when
// AIHEDITAVEL is "S", TLaudoAIH when Modelo2LaudoAIH is "S", TFicha_InterSUSpe for a company in
// PE, SE, RJ or BA, and otherwise TFicha_InterSUS. Without an open note that has a record the
// click does nothing.
void TCad_Admissao::BotaoAIHClick()
{
    if (!ADMISSAOMEDICA->active() || ADMISSAOMEDICA->isEmpty()) return;
    const QString cps = regra::tx(ADMISSAOMEDICA, "CODIGOCPS");
    if (admAihParametro("AIHEDITAVEL")) {
        // The billing side's window, by class name; it takes its texts from this window (mark "A").
        const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(QStringLiteral("TAihpROC"));
        if (!fabrica) {
            ui::information(QStringLiteral("A solicitação de AIH editável não está disponível nesta instalação."));
            return;
        }
        posicionaAtendimento(cps);
        QWidget* aih = fabrica();
        // The flags are passed again because setParent with a parent alone resets them and would
        // embed the widget in this window; Qt::Dialog keeps it a window of its own.
        aih->setParent(this, aih->windowFlags() | Qt::Dialog);
        aih->setProperty("veiodeonde", QStringLiteral("A"));
        aih->setProperty("admissao", QVariant::fromValue(static_cast<QObject*>(this)));
        aih->setProperty("cidSomenteLeitura", admAihParametro("CIDPROCAIH"));
        // A dialog blocks here until it is closed. Another kind of widget is made
        // application-modal and shown, so the click returns while that window is still open.
        if (auto* dialogo = qobject_cast<QDialog*>(aih)) {
            dialogo->exec();
        } else {
            aih->setWindowModality(Qt::ApplicationModal);
            aih->show();
        }
        return;
    }

    // The patient, the plan and the main procedure are read from the shared CPS1 below, so this
    // call comes before those reads.
    posicionaAtendimento(cps);
    db::DataSet* c = DadosAtendimento()->CPS1;
    Dados()->FixaPaciente(regra::txAberto(c, "CODIGOPAC"));
    impressaomed::EmpresaConvenio empresa;
    if (TDadosCPSMED* parto = DadosCPSMED()) parto->abre(cps.toDouble());
    // When mostraImpressao is set it receives the document in place of the preview; the three
    // printed forms all leave through here.
    const auto mostra = [this](const report::Document& doc) {
        if (mostraImpressao) mostraImpressao(doc);
        else report::preview(doc, this);
    };

    if (admAihParametro("Modelo2LaudoAIH")) {
        auto* laudo = ui::dialogoProprio<TLaudoAIH>(this);
        laudo->veiodeonde = QStringLiteral("A");
        // An outpatient attendance was not admitted: no admission date and hour.
        laudo->MostraDatas = regra::inteiro(c, "CODIGOPLA") > 1;
        mostra(laudo->Documento());
        return;
    }
    // Trimmed and upper-cased so that a value such as " pe" still matches the list.
    const QString uf = regra::txAberto(DadosEmpresa()->Empresas, "UF").trimmed().toUpper();
    if (QStringList{QStringLiteral("PE"), QStringLiteral("SE"), QStringLiteral("RJ"), QStringLiteral("BA")}.contains(uf)) {
        auto* laudo = ui::dialogoProprio<TFicha_InterSUSpe>(this);
        laudo->veiodeonde = QStringLiteral("A");
        // The attendance's AIH texts come from the note only while it has none.
        if (regra::tx(ADMISSAOMEDICA, "AIH20").trimmed().isEmpty() && regra::tx(ADMISSAOMEDICA, "AIH22").trimmed().isEmpty()) {
            // One filled text, AIH20 or AIH22, is enough to skip the update. When both are blank,
            // MOTIVO goes to AIH20 and PLANODIAG to AIH22, converted from RTF.
            db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
            u.setSql(QStringLiteral("UPDATE CPS1 SET AIH20 = :AIH20, AIH22 = :AIH22 WHERE CODIGOCPS = :CODIGOCPS"));
            u.setParam(QStringLiteral("AIH20"), core::TextoDoRTF(regra::txAberto(ADMISSAOMEDICA, "MOTIVO"), false));
            u.setParam(QStringLiteral("AIH22"), core::TextoDoRTF(regra::txAberto(ADMISSAOMEDICA, "PLANODIAG"), false));
            u.setParam(QStringLiteral("CODIGOCPS"), cps.toInt());
            u.execSQL();
            SGBD()->TransFatura->commitRetaining();
            // The update went through its own query and not through the CPS1 dataset, so the
            // attendance is positioned again before the form is built.
            posicionaAtendimento(cps);
        }
        // Without CodigoProcSolAIH the user is asked nothing: the procedure stays hidden and the
        // dates are shown.
        laudo->MostraCampo = false;
        laudo->MostraDatas = true;
        if (admAihParametro("CodigoProcSolAIH")) {
            laudo->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
            laudo->MostraDatas = ui::confirm(QStringLiteral("Preencher Datas/Horas?"));
        }
        // This form receives the procedure even when MostraCampo is false, unlike the last form
        // below.
        const auto [codigo, nome] = admAihProcedimento();
        laudo->w_CodAMB10 = codigo;
        laudo->Procedimento = nome;
        laudo->admissao = QStringLiteral("S");
        laudo->CidAdmissao = regra::tx(ADMISSAOMEDICA, "CID");
        laudo->x_Medico = regra::txAberto(DadosUsuarios()->Vendedor, "MEDICO").trimmed();
        mostra(laudo->Documento());
        return;
    }
    auto* laudo = ui::dialogoProprio<TFicha_InterSUS>(this);
    laudo->veiodeonde = QStringLiteral("A");
    const QString plano = regra::txAberto(ADMISSAOMEDICA, "PLANODIAG");
    laudo->w_Memo1 = plano.trimmed().isEmpty() ? QString() : core::TextoDoRTF(plano, true).trimmed();
    laudo->QRMemo1 = core::TextoDoRTF(regra::txAberto(ADMISSAOMEDICA, "MOTIVO").trimmed(), false).trimmed();
    laudo->QRMemo2 = core::TextoDoRTF(regra::txAberto(ADMISSAOMEDICA, "HISTORICO"), false).trimmed();
    // The single blanks remain when the user declines the procedure or when no procedure is found.
    laudo->Procedimento = QStringLiteral(" ");
    laudo->w_CodAMB10 = QStringLiteral(" ");
    laudo->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
    if (laudo->MostraCampo) {
        const auto [codigo, nome] = admAihProcedimento();
        if (!codigo.isEmpty()) {
            laudo->w_CodAMB10 = codigo;
            laudo->Procedimento = nome;
        }
    }
    mostra(laudo->Documento());
}
