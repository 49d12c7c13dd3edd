// The pop-up menu of the TISS button of TFormConta: the TISS guides, the
// audit account and the physician-fee report with its export.
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QTabWidget>

#include "billing_reports/GuiaHonorarioIndividual.h"
#include "billing_reports/GuiaResumoInternacao.h"
#include "billing_reports/GuiasTissInternacao.h"
#include "billing_reports/RelProdSimples.h"
#include "billing_reports/xFichaContaGeral.h"
#include "billing_reports/xFormConta.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace {

// Reads a field of the query's current row. A null or closed query, a missing row or an unknown
// field all give an invalid QVariant, so callers see an empty string, 0 or an invalid date and
// cannot tell "absent" from a stored blank or zero.
QVariant formContaTissValor(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && q->recNo() >= 0 ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

// The trimmed schema version of the row Convenio stands on at the time of the call, empty without
// a row. The handlers choose the guide layouts by it, so moving Convenio beforehand can change the
// layout.
QString formContaTissVersao()
{
    return formContaTissValor(DadosConvenios()->Convenio, "VERSAO_SCHEMA").toString().trimmed();
}

// The captions the summary takes from the window's options.
void formContaTissLegendas(const TFormConta& w, TGuiaTissInternacao& g)
{
    g.versao = formContaTissVersao();
    // A choice other than "Normal", even none at all, gives the simplified caption.
    g.w_TpConta = TFormConta::Opcao(w.w_TipodeConta) == QStringLiteral("Normal") ? QStringLiteral("* Normal") : QStringLiteral("* Simpl.");
    const QString c = TFormConta::Opcao(w.w_Condens);
    g.w_Condensa = c == QStringLiteral("Sim")    ? QStringLiteral("* Itens Condensados")
                   : c == QStringLiteral("Tudo") ? QStringLiteral("* Tudo Condensado")
                                                 : QString();
    g.w_TPPacote = TFormConta::Opcao(w.w_Pacote) == QStringLiteral("Sim") ? QStringLiteral("Pacote") : QString();

    // How the summary's lines are condensed, by the options and the insurer.
    resumo::Regras& r = g.regras;
    // The same three-way choice as the caption in w_Condensa; the two must stay in step, or the
    // printed caption would contradict how the lines are grouped.
    r.condensacao = c == QStringLiteral("Sim") ? resumo::Condensacao::Itens : c == QStringLiteral("Tudo") ? resumo::Condensacao::Tudo
                                                                                                        : resumo::Condensacao::Nenhuma;
    // Derived from the caption set above, so w_TPPacote has to be assigned first.
    r.pacote = !g.w_TPPacote.isEmpty();
    r.nomeProfissional = TFormConta::Opcao(w.w_NomeMedico) == QStringLiteral("Sim");
    db::Query* conv = DadosConvenios()->Convenio;
    r.convenioEspecialidade = formContaTissValor(conv, "ESPECIALIDADE").toString().trimmed() == QStringLiteral("S");
    r.tipoConvenio = formContaTissValor(conv, "FROMCONVENIO").toInt();
    // The insurer's code is joined to the name: insurer 12 is looked up under "CONVENIO12".
    // Without a current row the name is just "CONVENIO".
    r.naoCondensaFisioterapia = LeParametroSistema(QStringLiteral("CONVENIO") + formContaTissValor(conv, "CONVENIO").toString(),
                                                   QStringLiteral("NaoCondensaFisioterapia")) == QStringLiteral("S");
    r.anestFatura = LeParametro(QStringLiteral("AnestFatura")) == QStringLiteral("S");
    r.principal = formContaTissValor(DadosAtendimento()->CPS1, "PRINCIPAL").toString().trimmed();
    // Reads the options from the window again instead of taking the caller's copy, so the
    // unchecked classes are those of this moment.
    r.desmarcadas = w.Opcoes().classesDesmarcadas;
}

}  // namespace

// Prints the internment summary. The schema version and a parameter choose the layout: the
// earliest one is built by its own class and ends in an abort, the others go through
// TGuiaTissInternacao, whose condensation may be switched off by what the account contains.
void TFormConta::ResumodeInternao1Click()
{
    DadosInternacao()->Inter4->close();
    DadosInternacao()->Inter4->open();
    // A modifiable copy, because condensaProc may be cleared further down.
    OpcoesConta o = Opcoes();
    if (o.partes.isEmpty()) {
        ui::error(QStringLiteral("Primeiro é necessário selecionar um tratamento"));
        return;
    }
    const QString layout = LayoutResumoInternacao(formContaTissVersao(), LeParametro(QStringLiteral("GuiaResumoIntNova")) == QStringLiteral("S"));
    if (layout == QStringLiteral("TGuiaResumoInternacao")) {
        // The earliest layout comes whole from the database's procedures and is only previewed.
        TGuiaResumoInternacao antiga;
        antiga.Prepara(guiaresumo::consulta(o.atendimento, o.tratamentos), formContaTissValor(DadosEmpresa()->Empresas, "CODIGO").toInt(),
                       guiaresumo::flag(o.cobranca, LeParametro(QStringLiteral("ImprimeProcCobrarH")) == QStringLiteral("S"),
                                        formContaTissValor(DadosConvenios()->Convenio, "FROMCONVENIO").toInt()),
                       guiaresumo::filtro(o), Opcao(w_Condens) == QStringLiteral("Sim"), Opcao(w_NomeMedico) == QStringLiteral("Sim"));
        antiga.Documento();
        if (mostra) mostra(antiga.QuickRep1(), false);
        // Leaves the handler by exception, so a method that called this one is abandoned too
        // unless it catches the abort.
        throw db::Abort();
    }
    TGuiaTissInternacao guia(GuiaTiss::Resumo, layout);
    // Has to come before the check below, which opens the guide's own Inter3 and Inter32OPM
    // queries.
    guia.Prepara(o);

    // A summary of one fee code with special materials is not condensed.
    if (o.condensaProc) {
        // Only rows whose A_TIPO starts with one of these letters take part in the comparison;
        // rows with an empty type or another letter are passed over.
        static const QString tipos = QStringLiteral("HRUOMBVQEPS");
        QString referencia;
        bool iguais = true;
        guia.Inter3->open();
        for (guia.Inter3->first(); !guia.Inter3->eof(); guia.Inter3->next()) {
            const QString t = formContaTissValor(guia.Inter3, "A_TIPO").toString();
            if (t.isEmpty() || !tipos.contains(t.at(0))) continue;
            const QString cod = formContaTissValor(guia.Inter3, "CODIGOAMB").toString();
            // The first non-empty code becomes the reference. Codes 100, 100 leave iguais true and
            // 100, 200 clear it; an empty code is ignored before the reference is found but counts
            // as different after it.
            if (referencia.isEmpty()) referencia = cod;
            else if (cod != referencia) iguais = false;
        }
        guia.Inter3->close();
        guia.Inter32OPM->open();
        const bool temOpm = !guia.Inter32OPM->isEmpty();
        guia.Inter32OPM->close();
        // All three conditions are needed: without a reference no row was compared, and iguais
        // would still hold its initial true.
        if (!referencia.isEmpty() && iguais && temOpm) {
            // Changes the window's own option, which stays on "Não" after the print. It must
            // happen before formContaTissLegendas, which takes the caption and the condensation
            // rule from this group.
            DefineOpcao(w_Condens, QStringLiteral("Não"));
            o.condensaProc = false;
        }
    }
    formContaTissLegendas(*this, guia);
    guia.Documento();
    saida(guia.QuickRep1(), CheckBox1->isChecked(), true, tomaArquivo());
}

void TFormConta::N4ResumodeInternaoVerso1Click()
{
    const OpcoesConta o = Opcoes();
    if (o.partes.isEmpty()) {
        ui::error(QStringLiteral("Primeiro é necessário selecionar um tratamento"));
        return;
    }
    TGuiaTissInternacao guia(GuiaTiss::Verso, QStringLiteral("TFicha_InternaTiss_Verso3"));
    // Asks the same layout chooser as the front of the summary, with the same version and
    // parameter, so that the back knows which front it belongs to. It is set before Documento lays
    // out the page.
    guia.frenteComOpm = LayoutResumoInternacao(formContaTissVersao(), LeParametro(QStringLiteral("GuiaResumoIntNova")) == QStringLiteral("S")) ==
                        QStringLiteral("TFicha_InternaTISS");
    guia.Prepara(o);
    formContaTissLegendas(*this, guia);
    guia.Documento();
    if (mostra) mostra(guia.QuickRep1(), false);
}

void TFormConta::GuiadeOutrasDespesas1Click()
{
    const OpcoesConta o = Opcoes();
    if (o.partes.isEmpty()) {
        ui::error(QStringLiteral("Primeiro é necessário selecionar um tratamento"));
        return;
    }
    TGuiaTissInternacao guia(GuiaTiss::OutrasDespesas, LayoutOutrasDespesas(formContaTissVersao()));
    // Packages leave the guide when the insurer of the first line says so.
    const db::Bookmark marca = Inter2->bookmark();
    // The insurer comes from the first row of the list, whether or not it is marked. The bookmark
    // then returns the list to the row the user was on, since Inter2 is the window's own data set.
    Inter2->first();
    const int convenio = formContaTissValor(Inter2, "CONVENIO").toInt();
    if (marca.valid()) Inter2->gotoBookmark(marca);
    const bool semPacote =
        LeParametroSistema(QStringLiteral("CONVENIO") + QString::number(convenio), QStringLiteral("RetiraPacoteOutraDespInt")) ==
        QStringLiteral("S");
    guia.Prepara(o, semPacote);
    // This guide has its own condensation option, w_Condens1; the captions set next still read
    // w_Condens.
    guia.condensado = Opcao(w_Condens1) == QStringLiteral("Sim") ? QStringLiteral("S") : QStringLiteral("N");
    formContaTissLegendas(*this, guia);
    guia.Documento();
    saida(guia.QuickRep1(), CheckBox1->isChecked(), true, tomaArquivo());
}

void TFormConta::HonorrioIndividual1Click()
{
    const OpcoesConta o = Opcoes();
    if (o.tratamentos.isEmpty()) {
        ui::error(QStringLiteral("Primeiro deve selecionar um tratamento"));
        return;
    }
    // Proposes the professional of the row Inter3 currently stands on, or an empty text without
    // one.
    const QString padrao = formContaTissValor(DadosInternacao()->Inter3, "A_MEDICOS").toString();
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Médico"), QStringLiteral("Código"), padrao);
    // Cancelling the box ends the handler without a message; an empty answer is a different case,
    // handled next.
    if (!resposta) return;
    // An answer left empty keeps the professional the box proposed.
    const QString codigo = resposta->trimmed().isEmpty() ? padrao.trimmed() : resposta->trimmed();
    bool ok = false;
    // Non-numeric text fails the conversion, and so does an empty code, which remains when both
    // the answer and the proposal are blank.
    const int profissional = codigo.toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("Código de profissional inválido: ") + *resposta);
        return;
    }
    // The default filter keeps only the Inter3 rows with COBRAR 'H'. The insurer's parameter can
    // replace it with the condition of the window's charging option, but an empty condition leaves
    // this default in force.
    QString cobranca = QStringLiteral("AND INTER3.COBRAR = 'H'");
    const QString convenioAtend = formContaTissValor(DadosAtendimento()->CPS1, "CONVENIO").toString();
    if (LeParametroSistema(QStringLiteral("CONVENIO") + convenioAtend, QStringLiteral("HonorarioIndCampoCobrar")) == QStringLiteral("S")) {
        const QString c = conta::condicaoCobranca(QStringLiteral("Inter3"), o.cobranca, UsoCobranca::Conta);
        if (!c.isEmpty()) cobranca = c;
    }
    // The accommodation and the insurer are the last account part's of the list.
    int ultimoConvenio = 0, ultimoTratamento = 0;
    marcadas(nullptr, nullptr, &ultimoTratamento, &ultimoConvenio);
    TFicha_TISS_HonoIndividualInt guia;
    guia.Prepara(o.atendimento, o.tratamentos, profissional, cobranca);
    guia.Acomodacao(o.atendimento, ultimoTratamento);
    // Convenio is shared with the rest of the program, so it is moved only when it stands on
    // another insurer; 0 means that no insurer was obtained. The move precedes Documento so that
    // the guide is laid out with the right row.
    if (ultimoConvenio != 0 && formContaTissValor(DadosConvenios()->Convenio, "CONVENIO").toInt() != ultimoConvenio)
        DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {ultimoConvenio});
    guia.Documento();
    if (mostra) mostra(guia.QuickRep1(), CheckBox1->isChecked());
}

// The order matters: the summary may set w_Condens to "Não", which the second guide's captions
// then read. When the summary takes the earliest layout, its abort passes through here and the
// second guide is not produced.
void TFormConta::N6ResumodeInternaoOutrasDespesas1Click()
{
    ResumodeInternao1Click();
    GuiadeOutrasDespesas1Click();
}

void TFormConta::N5ContaAuditoria1Click()
{
    if (CheckBox3->isChecked()) {
        CheckBox3->setChecked(false);
        // In Qt setChecked does not emit clicked, so the click handler is called directly to apply
        // the change.
        CheckBox3Click();
        PageControl1->setCurrentIndex(0);
        w_Data1->setFocus();
        ui::warning(QStringLiteral("é necessário selecionar o período dos itens lançados em conta. Antes de imprimir a conta da auditoria.\n"
                                   "O sistema fez isso automaticamente. Favor checar o intervalo"));
    }
    const OpcoesConta o = Opcoes();
    TFicha_ContaGeral ficha;
    // The period is passed as dates only; the hours typed in the window do not reach this report.
    ficha.Prepara(o.atendimento, o.tratamentos, w_Data1->date(), w_Data2->date());
    ficha.Documento();
    if (mostra) mostra(ficha.QuickRep1(), false);
}

void TFormConta::N7ExportarHonorrios1Click()
{
    TDados& d = *Dados();
    db::Query* cps = DadosAtendimento()->CPS1;
    const int atendimento = formContaTissValor(cps, "CODIGOCPS").toInt();
    TRelProdSimples rel;
    // The period comes from the admission's A_DATAFAT and DATASAIDA, not from the window's dates,
    // and is passed as text: 5 March 2024 becomes "05/03/2024". A missing date gives an empty
    // text.
    rel.w_DataInicial = formContaTissValor(cps, "A_DATAFAT").toDate().toString(QStringLiteral("dd/MM/yyyy"));
    rel.w_DataFinal = formContaTissValor(cps, "DATASAIDA").toDate().toString(QStringLiteral("dd/MM/yyyy"));
    rel.w_Conta1 = QStringLiteral("1");
    rel.w_Conta2 = QStringLiteral("999999999");
    rel.w_Titulo1 = QStringLiteral("Fachamento Enviadas");
    rel.Prepara(atendimento);
    rel.Documento();
    if (mostra) mostra(rel.QuickRep1(), false);
    if (LeParametro(QStringLiteral("ExportaHonorariosFinanceiro")) == QStringLiteral("S")) {
        const std::optional<QString> referencia =
            ui::inputBox(QStringLiteral("Data:"), QStringLiteral("Referência"), QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
        // Cancelling the reference skips only the export; the company change and the closing
        // message below still follow.
        if (referencia) {
            // Opened here, after Prepara, because the export receives the report's own summary
            // query by reference.
            rel.HonMedicoResumo->open();
            ExportaHonorarios(*rel.HonMedicoResumo, atendimento, formContaTissValor(cps, "CONVENIO").toInt(), *referencia);
        }
    }
    d.MudaEmpresa(1);
    ui::information(QStringLiteral("Final do Processo"));
}
