/*
 * Adds the print controls to the record window's header and produces the sheets behind them. Liga
 * builds the buttons and the menu, and each entry leads to a handler that checks for an open
 * attendance in CPS1, prepares a report object and passes its Document to MostraImpressao, which
 * picks the printer or the preview. FichadoAtendimento1Click can also write its sheet to a PDF
 * file. Widgets are found by object name, so the names given in Liga must match the lookups
 * elsewhere.
 */
#include "physician_record/Cad_CPSMedImpressao.h"

#include <QtCore/QDir>
#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/FichaCPSMedUPA.h"
#include "clinical_documents/FichasLaudoMudanca.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "clinical_documents/xFicha_CPSKz.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "clinical_documents/xFicha_CPSMed_TUPAa.h"
#include "clinical_documents/xHemo_Prescc.h"
#include "clinical_documents/xImagemLaudo.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/FICHAUPA.h"
#include "physician_record/PaginaObstetrica.h"
#include "physician_record/PaginaOncologia.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/text/Rtf.h"
#include "prints/SolicitacaoExameProced.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"

namespace {

// The handlers test this before they read CPS1, since without a current record there is no
// attendance code or patient to print.
bool impMedTemAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    return c && c->active() && !c->isEmpty();
}

// A missing check box counts as unchecked, which leads to the preview.
bool impMedDireto(TCad_CPSMed* janela)
{
    auto* caixa = janela->findChild<QCheckBox*>(QStringLiteral("CheckBox5"));
    return caixa && caixa->isChecked();
}


// The print button stays disabled while a report sheet is made.
class ImpMedBotaoOcupado {
public:
    // Finds the button by the object name Liga gives it; when there is none, the guard does
    // nothing.
    explicit ImpMedBotaoOcupado(TCad_CPSMed* janela) : m_botao(janela->findChild<QPushButton*>(QStringLiteral("BitBtn2")))
    {
        if (m_botao) m_botao->setEnabled(false);
    }
    // Runs on early returns and exceptions too, so a failed report does not leave the button
    // disabled.
    ~ImpMedBotaoOcupado()
    {
        if (m_botao) m_botao->setEnabled(true);
    }
    // A copy would enable the button as soon as it was destroyed, while the report is still being
    // made.
    ImpMedBotaoOcupado(const ImpMedBotaoOcupado&) = delete;
    ImpMedBotaoOcupado& operator=(const ImpMedBotaoOcupado&) = delete;

private:
    QPushButton* m_botao;
};

// The object name is what MenuImprimeRelPopup later uses to find an entry, so renaming one here
// means changing it there too.
QAction* impMedItem(QMenu* menu, const char* nome, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nome));
    return a;
}

}  // namespace

namespace impressaomed {

// Does nothing when the header layout is missing, so the window then has no print controls. It is
// meant to run once per window, as each call would add a new set of widgets.
void Liga(TCad_CPSMed* janela)
{
    auto* layout = janela->findChild<QHBoxLayout*>(QStringLiteral("layoutCabecalhoAtendimento"));
    if (!layout) return;
    auto* botao = new QPushButton(QStringLiteral("Ficha de Atendimento"));
    botao->setObjectName(QStringLiteral("BitBtn2"));
    botao->setToolTip(QStringLiteral("Ficha de Atendimento"));
    botao->setAutoDefault(false);
    auto* menu = new QMenu(botao);
    menu->setObjectName(QStringLiteral("MenuImprimeRel"));
    QAction* consumo = impMedItem(menu, "N3FichadeConsumo1", QStringLiteral("&3 - Ficha de Consumo"));
    QAction* a4 = impMedItem(menu, "N5FichadoAtendimentoA41", QStringLiteral("4 - Prontuário Médico (A4)"));
    QAction* a5 = impMedItem(menu, "N4FichadoAtendimentoA51", QStringLiteral("&5 - Ficha do Atendimento (A5)"));
    menu->addSeparator();
    QAction* aih = impMedItem(menu, "N13LaudoAIH1", QStringLiteral("Laudo AIH"));
    // On the digital exams page the button prints the exams' pictures; elsewhere it opens the menu.
    QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela, botao, menu] {
                         // False means the click was not used for the exam pictures. The menu then
                         // opens at the button's lower left corner.
                         if (!BitBtn2Click(janela)) menu->exec(botao->mapToGlobal(QPoint(0, botao->height())));
                     }));
    auto* direto = new QCheckBox(QStringLiteral("Direto p/ Impressora"));
    direto->setObjectName(QStringLiteral("CheckBox5"));
    direto->setToolTip(QStringLiteral("Direto p/ Impressora"));
    // Beside the save and conclude buttons.
    const int antes = layout->indexOf(janela->findChild<QPushButton*>(QStringLiteral("Confirmar")));
    // The new widgets take consecutive places from that of Confirmar. If it stands at 3, they go
    // to 3, 4, 5, 6 and 7 and Confirmar ends at 8. With a negative index each one is appended at
    // the end, in the same order.
    layout->insertWidget(antes < 0 ? layout->count() : antes, botao);
    layout->insertWidget(antes < 0 ? layout->count() : antes + 1, direto);
    // The haemodialysis prescriptions of the attendance.
    auto* hemo = new QPushButton(QStringLiteral("Ficha Hemo"));
    hemo->setObjectName(QStringLiteral("BotaoFichaHemo"));
    hemo->setAutoDefault(false);
    layout->insertWidget(antes < 0 ? layout->count() : antes + 2, hemo);
    QObject::connect(hemo, &QPushButton::clicked, janela, ui::guarded([] { AbreFichaHemo(); }));
    // The emergency unit's sheet of the attendance, in its own window.
    auto* upa = new QPushButton(QStringLiteral("Ficha UPA"));
    upa->setObjectName(QStringLiteral("BotaoFichaUPA"));
    upa->setAutoDefault(false);
    layout->insertWidget(antes < 0 ? layout->count() : antes + 3, upa);
    QObject::connect(upa, &QPushButton::clicked, janela, ui::guarded([janela] { BotaoFichaUPAClick(janela); }));
    // The attendance's APACs and their sheets.
    auto* apac = new QPushButton(QStringLiteral("APAC"));
    apac->setObjectName(QStringLiteral("BitBtn9"));
    apac->setAutoDefault(false);
    // As narrow as its caption: the bar is full on a small screen.
    apac->setMaximumWidth(apac->fontMetrics().horizontalAdvance(apac->text()) + 24);
    layout->insertWidget(antes < 0 ? layout->count() : antes + 4, apac);
    QObject::connect(apac, &QPushButton::clicked, janela, ui::guarded([janela] { BitBtn9Click(janela); }));

    // aboutToShow fires before each opening, so the entries follow the attendance that is current
    // at that moment.
    QObject::connect(menu, &QMenu::aboutToShow, janela, [janela, menu] { ui::runGuarded([=] { MenuImprimeRelPopup(janela, menu); }); });
    QObject::connect(consumo, &QAction::triggered, janela, ui::guarded([janela] { N3FichadeConsumo1Click(janela); }));
    QObject::connect(a4, &QAction::triggered, janela, ui::guarded([janela] { N5FichadoAtendimentoA41Click(janela); }));
    QObject::connect(a5, &QAction::triggered, janela, ui::guarded([janela] { N4FichadoAtendimentoA51Click(janela); }));
    QObject::connect(aih, &QAction::triggered, janela, ui::guarded([janela] { N13LaudoAIH1Click(janela); }));
    QAction* sus = impMedItem(menu, "SolicitaoexamesprocedimentoSUS1", QStringLiteral("Solicitação exames/procedimento SUS"));
    QObject::connect(sus, &QAction::triggered, janela, ui::guarded([janela] { SolicitaoexamesprocedimentoSUS1Click(janela); }));
    LigaFichas(janela, menu);
}

// True only when the outer tab's current page contains PageControl4 and the inner tab's current
// page is TabSheet8.
bool NaPaginaExamesDigitais(TCad_CPSMed* janela)
{
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QTabWidget* exames = janela->PageControl4;
    // The inner tab remembers its current page even while hidden, so the outer page has to be
    // tested first.
    if (!paginas || !exames || !paginas->currentWidget() || !paginas->currentWidget()->isAncestorOf(exames)) return false;
    return exames->currentWidget() && exames->currentWidget()->objectName() == QLatin1String("TabSheet8");
}

// Lists the image keys to print. Attendance 1520 gives "exdigitais1520"; with CheckBox14 checked,
// the keys of the patient's other attendances follow in code order.
QStringList TiposImagemLaudo(TCad_CPSMed* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    const QString atual = QStringLiteral("exdigitais") + regra::tx(c, "CODIGOCPS");
    QStringList tipos{atual};
    if (janela->CheckBox14 && janela->CheckBox14->isChecked()) {
        // Every attendance's digital exams of the patient.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT CODIGOCPS FROM CPS1"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC ORDER BY CODIGOCPS")});
        q.setParam(QStringLiteral("CODIGOPAC"), regra::inteiro(c, "CODIGOPAC"));
        // Cuts the code at a decimal point, so "1520.0" becomes "1520" and matches the key of the
        // current attendance.
        for (q.open(); !q.eof(); q.next()) tipos << QStringLiteral("exdigitais") + q.field(0)->asString().section(u'.', 0, 0);
        // The first copy is the one kept, so the current attendance stays at the head of the list.
        tipos.removeDuplicates();
    }
    return tipos;
}

// Returns true when it handled the click. False, from another page or without an attendance, tells
// the caller in Liga to open the menu.
bool BitBtn2Click(TCad_CPSMed* janela)
{
    if (!NaPaginaExamesDigitais(janela) || !impMedTemAtendimento()) return false;
    MostraImpressao(janela, ImprimeImagemLaudoPac(TiposImagemLaudo(janela)), false);
    return true;
}

// Single way out for the finished sheets. A mostraImpressao set on the window takes over
// completely, whatever direto says; otherwise direto selects the printer and its absence the
// preview.
void MostraImpressao(TCad_CPSMed* janela, const report::Document& doc, bool direto)
{
    if (janela->mostraImpressao) {
        janela->mostraImpressao(doc, direto);
    } else if (direto) {
        report::PrintOptions opcoes;
        // The number of copies travels with the document and has to be carried over to the print
        // options.
        opcoes.copies = doc.copies;
        QString erro;
        if (!report::print(doc, opcoes, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
    } else {
        report::preview(doc, janela);
    }
}

// Reuses the sheet window that is already a direct child of the record, so a second click brings
// it to the front and does not open another.
void BotaoFichaUPAClick(TCad_CPSMed* janela)
{
    TFICHAUPA* ficha = janela->findChild<TFICHAUPA*>(QString(), Qt::FindDirectChildrenOnly);
    if (!ficha) ficha = new TFICHAUPA(janela);
    ficha->show();
    ficha->raise();
    ficha->activateWindow();
}

void AbreFichaHemo()
{
    if (!impMedTemAtendimento()) return ui::information(QStringLiteral("Primeiro Selecione um Paciente na lista"));
    TPRESCR_HEMOD* janela = PrescricaoHemodialise();
    // The attendance code is handed over before the window is shown.
    janela->Abre(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    janela->show();
    janela->raise();
    janela->activateWindow();
}

// Sets the state of the entries before the menu opens. The order matters: first all follow the
// presence of an attendance, then MostraItensMenu runs, and last the AIH entries are narrowed
// down.
void MenuImprimeRelPopup(TCad_CPSMed* janela, QMenu* menu)
{
    const bool temAtendimento = impMedTemAtendimento();
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) a->setEnabled(temAtendimento);
    MostraItensMenu(janela, menu);
    // With this installation key on, the AIH entries keep the state they have by now, whatever the
    // attendance's CODIGOPLA.
    if (!temAtendimento || ChaveInstalacao(QStringLiteral("LaudoAIHSempreAtivo"))) return;
    // The AIH reports are for admissions.
    const bool internacao = fichasmed::LaudoAIHAtivo(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA"));
    // A name without an entry in the menu is skipped.
    for (const char* nome : {"N13LaudoAIH1", "LaudoAIHPreenchido1"})
        if (auto* aih = menu->findChild<QAction*>(QLatin1String(nome))) aih->setEnabled(internacao);
}

void N3FichadeConsumo1Click(TCad_CPSMed* janela)
{
    if (!impMedTemAtendimento()) return;
    auto* ficha = ui::dialogoProprio<TFicha_CPSPelvora>(janela);
    db::DataSet* cps3 = DadosConta()->CPS3;
    if (!cps3->active()) cps3->open();
    // Stays false when CPS3 has no rows, and the question is then not asked.
    bool matmed = false;
    if (!cps3->isEmpty())
        matmed = ui::showMessage(ui::MsgKind::Information, QStringLiteral("Imprime os Materiais e Medicamentos também?"), ui::Buttons::YesNo) ==
                 ui::Answer::Yes;
    // Both flags are set on each print, so an earlier answer cannot carry over to this sheet.
    ficha->TituloMatMed = matmed;
    ficha->SubDetMatMed = matmed;
    MostraImpressao(janela, ficha->Documento(), false);
}

// Builds the PDF path and creates its folder. For "atendimento" and attendance 1520 the path ends
// in prontuario_1520/atendimento_1520.pdf. An empty result means there is no base folder or no
// attendance, so callers must test for it.
QString ArquivoProntuario(const QString& nome)
{
    const QString base = PastaProntuario();
    if (base.isEmpty() || !impMedTemAtendimento()) return QString();
    const QString numero = regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS");
    QDir(base).mkpath(QStringLiteral("prontuario_") + numero);
    return QDir(base).filePath(QStringLiteral("prontuario_") + numero + u'/' + nome + u'_' + numero + QStringLiteral(".pdf"));
}

// Rebuilds the triage text from the attendance's CPSOBS row and stores it through GravaToLife. It
// reads CPS1 without a check, so an attendance must be open.
void GuardaTriagemFicha()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // An old attendance keeps the text it was given.
    const QDate inicio = regra::data(c, "A_DATAFAT").date();
    // Stops only when a text exists and the start date is valid and at least 60 days back. A start
    // on 1 March is still rewritten on 29 April (59 days) but no longer on 30 April (60 days).
    if (!regra::tx(c, "TOLIFE").trimmed().isEmpty() && inicio.isValid() && inicio.daysTo(QDate::currentDate()) >= 60) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT * FROM CPSOBS WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), regra::inteiro(c, "CODIGOCPS"));
    q.open();
    // Keys are the column names in upper case and nulls become invalid variants. Without a row the
    // map stays empty and is passed on like that.
    QVariantMap obs;
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) obs.insert(q.field(i)->fieldName().toUpper(), q.field(i)->isNull() ? QVariant() : q.field(i)->value());
    fichaupa::GravaToLife(fichaupa::TextoTriagem(obs));
}

// Makes the attendance sheet that fits the open page and the settings. Tag 7 skips the two checks
// and writes a PDF; tag 1 goes straight to the printer; other tags follow the check box. False
// means no attendance, a missing entry or a file that was not written.
bool FichadoAtendimento1Click(TCad_CPSMed* janela, int tag)
{
    if (!impMedTemAtendimento()) return false;
    // The menu's prints want the diagnosis and the complaint written.
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Only the value "N" lifts the demand for a diagnosis code; an empty parameter keeps it.
    if (tag != 7 && LeParametro(QStringLiteral("ExigeCIDAtendimentoProf")) != QLatin1String("N") && regra::tx(c, "A_CID").trimmed().isEmpty()) {
        ui::warning(QStringLiteral("É necessário o preenchimento do CID\rAntes de imprimir atendimento"));
        return false;
    }
    // The complaint is reduced to plain text first, so one that holds nothing but formatting or
    // blanks counts as missing.
    if (tag != 7 && text::plainTextOf(regra::txAberto(c, "ATENDIMENTO")).trimmed().isEmpty()) {
        ui::warning(QStringLiteral("É necessário o preenchimento da queixa do paciente"));
        return false;
    }
    ImpMedBotaoOcupado ocupado(janela);
    // The sheet heads with the insurer's company; company 1 again afterwards.
    EmpresaConvenio empresa;
    // empresa lives to the end of the method, so the sheet is both built and printed before the
    // company is set back.
    report::Document doc;
    const bool oftalmo = LeParametroUsuario(QStringLiteral("oftalmoUsuario"), QStringLiteral("S")).trimmed() == QLatin1String("S");
    QTabWidget* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QWidget* pagina = paginas ? paginas->currentWidget() : nullptr;
    // The first match wins: the open oncology or obstetric page, then the Ficha_CPSMed_TUPAa
    // parameter, then an emergency attendance, and last the general sheet. An open special page
    // thus overrides the parameters.
    if (pagina && pagina == janela->tsOncologia) {
        // The oncology sheet of the page's record, saved first; made for this print only.
        janela->tsOncologia->grava();
        TFicha_CPSOnco ficha;
        db::DataSet* onco = janela->tsOncologia->CPSONCO;
        // The index is passed only when the page has a record; otherwise the sheet keeps its own
        // initial value.
        if (onco && onco->active() && !onco->isEmpty()) ficha.indiceOnco = regra::inteiro(onco, "INDICE");
        doc = ficha.Documento();
    } else if (pagina && pagina == janela->tsAvalObstetrica) {
        // The obstetric emergency sheet, kept for the run.
        janela->tsAvalObstetrica->grava();
        doc = ui::dialogoProprio<TFicha_CPSKz>(janela)->Documento();
    } else if (LeParametro(QStringLiteral("Ficha_CPSMed_TUPAa")) == QLatin1String("S")) {
        // The emergency unit's sheet.
        doc = ui::dialogoProprio<TFicha_CPSMed_TUPAa>(janela)->Documento();
    } else if (regra::inteiro(c, "CODIGOPLA") == 2 && !oftalmo) {
        // An emergency attendance: front and back in one duplex job.
        const bool classeR = LeParametro(QStringLiteral("ImprimeFichacomClasseR")) == QLatin1String("S");
        // The triage text is stored before Par builds the two pages.
        if (classeR) GuardaTriagemFicha();
        doc = fichaupa::Par(janela, classeR);
    } else {
        auto* ficha = ui::dialogoProprio<TFicha_CPSMed2>(janela);
        // With oftalmo set, an attendance with CODIGOPLA 2 also arrives here, as the emergency
        // branch excludes it.
        const bool ambulatorio = regra::tx(DadosAtendimento()->CPS1, "CODIGOPLA").trimmed() == QLatin1String("1");
        // The ophthalmic sheet is titled as an outpatient one, but by the companies of kind 4.
        const bool tituloAmbulatorio =
            oftalmo ? regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() != QLatin1String("4") : ambulatorio;
        // Title and complaint label follow different rules. With oftalmo set, CODIGOPLA 1 and
        // TIPOEMPRESA 4, the title is "Ficha de Atendimento" while the label is still "Queixa
        // Principal".
        ficha->w_Titulo = tituloAmbulatorio ? QStringLiteral("Ficha Ambulatório") : QStringLiteral("Ficha de Atendimento");
        ficha->w_Queixa = ambulatorio ? QStringLiteral("Queixa Principal") : QStringLiteral("Atendimento Profissional");
        // Has to come before Documento, which builds the sheet from what is loaded by then.
        CarregaAssinaturaFicha(janela, 0);
        doc = ficha->Documento();
    }
    if (tag != 7) {
        MostraImpressao(janela, doc, tag == 1 || impMedDireto(janela));
        return true;
    }
    const QString arquivo = ArquivoProntuario(QStringLiteral("atendimento"));
    QString erro;
    // The signing page works on this file: a file not written is no success.
    if (arquivo.isEmpty() || !report::exportPdf(doc, arquivo, &erro)) {
        // Without a path the export is not tried, and the message then ends without a file name or
        // a reason.
        ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF da ficha:\r") + arquivo + (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
        return false;
    }
    return true;
}

// Prints the A4 record in the number of copies set by the Ficha_CPSMedA52 parameter.
void N5FichadoAtendimentoA41Click(TCad_CPSMed* janela)
{
    if (!impMedTemAtendimento()) return;
    ImpMedBotaoOcupado ocupado(janela);
    auto* ficha = ui::dialogoProprio<TFicha_CPSMedA52>(janela);
    bool valido = true;
    const QString parametro = LeParametro(QStringLiteral("Ficha_CPSMedA52"));
    // There are three outcomes: an invalid text stops the print with an error, a number sets the
    // copies, and a valid text without a number leaves the sheet's own count alone.
    const std::optional<int> copias = fichasmed::CopiasFichaA52(parametro, &valido);
    if (!valido) {
        ui::error(QStringLiteral("'") + parametro.trimmed() + QStringLiteral("' não é um número de cópias válido (parâmetro Ficha_CPSMedA52)."));
        return;
    }
    if (copias) ficha->Copias = *copias;
    MostraImpressao(janela, ficha->Documento(), false);
}

void N4FichadoAtendimentoA51Click(TCad_CPSMed* janela)
{
    if (!impMedTemAtendimento()) return;
    ImpMedBotaoOcupado ocupado(janela);
    // Both sheets share this base type, so only their creation depends on the installation key and
    // the print call is the same.
    TFichaRelatorioMedico* ficha = nullptr;
    if (ChaveInstalacao(QStringLiteral("FichaAtendimentoEmA5")))
        ficha = ui::dialogoProprio<TFicha_CPSMedA5>(janela);
    else
        ficha = ui::dialogoProprio<TFicha_CPSMedA4>(janela);
    MostraImpressao(janela, ficha->Documento(), false);
}

void SolicitaoexamesprocedimentoSUS1Click(TCad_CPSMed* janela)
{
    if (!impMedTemAtendimento()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The attendance's patient heads the request.
    Dados()->FixaPaciente(c->fieldByName(QStringLiteral("CODIGOPAC"))->asString());
    // The request form is created once as a child of the window and found again on later prints.
    auto* f = janela->findChild<TRel_SolicicExameProced_SUS*>(QString(), Qt::FindDirectChildrenOnly);
    if (!f) f = new TRel_SolicicExameProced_SUS(janela);
    // The form may still hold the rows of an earlier attendance, so the query is closed, given the
    // new code and opened again before Documento reads it.
    f->Cps2->close();
    f->Cps2->setParam(QStringLiteral("codigocps"), c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger());
    f->Cps2->open();
    MostraImpressao(janela, f->Documento(), false);
}

// Picks one of three AIH layouts. Modelo2LaudoAIH at "S" comes first in any state; otherwise the
// company's UF decides between the general layout and that of Goiás.
void N13LaudoAIH1Click(TCad_CPSMed* janela)
{
    if (!impMedTemAtendimento()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    // Declared before UF is read from Empresas further down, and kept until the report has been
    // printed or shown.
    impressaomed::EmpresaConvenio empresa;
    const bool direto = impMedDireto(janela);
    const bool procSolicitado = LeParametro(QStringLiteral("CodigoProcSolAIH")) == QLatin1String("S");

    if (LeParametro(QStringLiteral("Modelo2LaudoAIH")) == QLatin1String("S")) {
        auto* laudo = ui::dialogoProprio<TLaudoAIH>(janela);
        // The report object can be one kept from an earlier print, so the procedure and its code
        // are emptied first.
        laudo->Procedimento.clear();
        laudo->w_CodAMB10.clear();
        MostraImpressao(janela, laudo->Documento(), direto);
        return;
    }
    // A company with an empty UF also takes this branch, so the council data below is asked for
    // only when UF is exactly "GO".
    if (regra::tx(DadosEmpresa()->Empresas, "UF") != QLatin1String("GO")) {
        auto* laudo = ui::dialogoProprio<TFicha_InterSUSpe>(janela);
        laudo->MostraCampo = false;
        // The two questions appear only with CodigoProcSolAIH at "S"; otherwise the procedure
        // field stays hidden.
        if (procSolicitado) {
            laudo->MostraCampo = ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
            laudo->MostraDatas = ui::confirm(QStringLiteral("Preencher Datas/Horas?"));
        }
        laudo->Procedimento.clear();
        laudo->w_CodAMB10.clear();
        laudo->x_Medico = regra::tx(c, "MEDRESP");
        MostraImpressao(janela, laudo->Documento(), direto);
        return;
    }
    // Goiás: the requester's council number and state are required.
    if (regra::tx(c, "SOLCREMEB").trimmed().isEmpty() || regra::tx(c, "UFCREMEBSOL").trimmed().isEmpty()) {
        ui::information(QStringLiteral("Favor preencher o Cremeb do solicitante\re o a UF do solicitante"));
        return;
    }
    auto* laudo = ui::dialogoProprio<TFicha_InterSUSGO>(janela);
    // The question is skipped when the parameter is not "S", and the field is then hidden.
    laudo->MostraCampo = procSolicitado && ui::confirm(QStringLiteral("Exibir Procedimento Solicitado?"));
    MostraImpressao(janela, laudo->Documento(), direto);
}

}  // namespace impressaomed
