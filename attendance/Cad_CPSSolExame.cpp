/*
 * Prints the exam requests and screening requisitions of the attendance on screen, and builds the
 * menu that starts them. Liga runs once per window and ties each menu entry to one of the Imprime
 * functions. Each of these first calls solexameAtendimento, which refuses when there is no
 * attendance and fixes the patient for the sheets. They then choose a sheet by installation
 * settings, attendance type or the entry picked, ask what is still open, and hand the finished
 * document to solexameMostra. The attendance, its lines and the patient are read from shared
 * datasets, so their current rows decide what prints.
 */
#include "attendance/Cad_CPSSolExame.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>
#include <optional>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_SOLEXAME.h"
#include "clinical_documents/xFicha_SOLEXAME1.h"
#include "clinical_documents/xFicha_SOLEXAMEQXV.h"
#include "core/Datas.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/NomesControles.h"
#include "prints/RequisicoesSUS.h"
#include "prints/SolicitacaoExameProced.h"

namespace solexamecps {

std::optional<QList<int>> CodigosMedicos(const QString& texto)
{
    QList<int> codigos;
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("Todos"), Qt::CaseInsensitive) == 0) return codigos;
    for (const QString& parte : t.split(QLatin1Char(','))) {
        const QString p = parte.trimmed();
        bool ok = !p.isEmpty();
        // isDigit also accepts the digits of other scripts, hence the limit to ASCII. Signs fail
        // here too, so "+5" and "-5" are refused before any conversion.
        for (const QChar ch : p) ok = ok && ch.isDigit() && ch.unicode() < 128;
        // toInt clears ok again when the digits overflow an int, so a number such as 99999999999
        // is refused below just like a letter, and so is 0.
        const int c = ok ? p.toInt(&ok) : 0;
        if (!ok || c <= 0) return std::nullopt;
        codigos << c;
    }
    return codigos;
}

namespace {

// The window's hook (tests) or, by "Enviar para Impressora", the printer or a preview.
void solexameMostra(TCad_CPS* janela, const report::Document& doc, bool previa = false)
{
    // The hook takes the document before anything else is looked at, so previa and the check box
    // have no effect while it is set.
    if (janela->mostraImpressao) {
        janela->mostraImpressao(doc);
        return;
    }
    // The box is looked up by name and may be absent. The document goes straight to the printer
    // only if the box exists, is checked and the caller did not ask for a preview with previa.
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(janela, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    receita::mostra(doc, !previa && direto && direto->isChecked());
}

// More than a test: on success it also fixes the attendance's patient, which has to happen before
// a sheet is built or the patient's data are read. Callers stop without a message when it returns
// false.
bool solexameAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return false;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    return true;
}

// While a request prints the record's controls and the exams button rest; both come back on every way out.
struct SolExamePausa {
    // The constructor and destructor form a pair, so each disableControls is matched by one
    // enableControls even when the user cancels a question or an exception leaves the print. The
    // button is optional, hence the null tests.
    explicit SolExamePausa(TCad_CPS* j) : botao(j->controle<QPushButton>("w_FichaExame"))
    {
        DadosAtendimento()->CPS1->disableControls();
        if (botao) botao->setEnabled(false);
    }
    ~SolExamePausa()
    {
        DadosAtendimento()->CPS1->enableControls();
        if (botao) botao->setEnabled(true);
    }
    // A copy would run the destructor twice and enable the controls once more than they were
    // disabled.
    SolExamePausa(const SolExamePausa&) = delete;
    SolExamePausa& operator=(const SolExamePausa&) = delete;
    QPushButton* botao;
};

// An admission (types 3, 7 and 9) may print the exams of one day. Empty:
// every day; nullopt: the print stops (cancelled, or not a date).
std::optional<QDate> solexameDia(db::DataSet* c)
{
    const int tipoPla = regra::inteiro(c, "CODIGOPLA");
    if (tipoPla != 3 && tipoPla != 7 && tipoPla != 9) return QDate();
    if (!ui::confirm(QStringLiteral("Gostaria de Selecionar um dia específico?"))) return QDate();
    // The attendance's own date is offered as the default, so accepting the box unchanged prints
    // that day.
    const std::optional<QString> typed =
        ui::inputBox(QStringLiteral("Informe a Data Desejada"), QStringLiteral("dd/MM/YYYY"), regra::data(c, "A_DATAFAT").date().toString(QStringLiteral("dd/MM/yyyy")));
    if (!typed) return std::nullopt;
    // A well-formed text is not enough: 31/02/2024 matches the pattern but is no date, and ends in
    // the error below.
    const QDate dia = QDate::fromString(typed->trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid()) {
        ui::error(QStringLiteral("'%1' não é uma data válida").arg(typed->trimmed()));
        return std::nullopt;
    }
    return dia;
}

// The professionals whose lines print: every one while the whole record
// prints or with one line; else the codes typed. Anything but "Todos" or a
// list of codes is refused (nullopt).
std::optional<QList<int>> solexameMedicos(TCad_CPS* janela)
{
    if (janela->prontuariototal) return QList<int>();
    db::DataSet* cps2 = DadosConta()->CPS2;
    // The lines are opened on demand because the count below decides whether the question is worth
    // asking.
    if (!cps2->active()) cps2->open();
    if (cps2->recordCount() <= 1) return QList<int>();
    const std::optional<QString> typed = ui::inputBox(QStringLiteral("Médico"), QStringLiteral("Código"), QStringLiteral("Todos"));
    if (!typed) return std::nullopt;
    std::optional<QList<int>> medicos = CodigosMedicos(*typed);
    if (!medicos) ui::warning(QStringLiteral("Informe \"Todos\" ou os códigos dos profissionais separados por vírgula: ") + typed->trimmed());
    return medicos;
}

}  // namespace

// ImprimeSolExame knows the values "1", "2" and "3"; any other value, or none, leads to the
// general sheet.
QString ModeloSolicitacao() { return ValorInstalacao(QStringLiteral("chaves"), QStringLiteral("SolicitacaoExameModelo")).trimmed(); }

// Runs the DIGITABANCADA procedure for one attendance and commits. Nothing reads the rows it
// returns.
void AtualizaBancada(int codigoCps, const QDate& dia)
{
    // The bench entries of the attendance's day, benches 1 to 100, the whole day.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT * FROM DIGITABANCADA(:C, 1, 100, :D1, :D2, :H1, :H2, 1)"));
    // The procedure receives its filter as text in a parameter, for example "where codigocps=123";
    // the code is an int, so only a number can end up in it.
    q.setParam(QStringLiteral("C"), QStringLiteral("where codigocps=") + QString::number(codigoCps));
    q.setParam(QStringLiteral("D1"), QDateTime(dia, QTime(0, 0)));
    q.setParam(QStringLiteral("D2"), QDateTime(dia, QTime(0, 0)));
    // The times travel as date-times on the zero date: the day comes from D1 and D2, the hours
    // from H1 and H2.
    q.setParam(QStringLiteral("H1"), QDateTime(core::DataZero(), QTime(0, 0)));
    q.setParam(QStringLiteral("H2"), QDateTime(core::DataZero(), QTime(23, 59, 59)));
    q.open();
    q.close();
    // A retaining commit keeps the transaction's context, so the datasets open on it can stay
    // open. The transaction is shared, so other work pending on it is committed as well.
    SGBD()->TransFatura->commitRetaining();
}

// Prints the request for one kind of exam, the letter in tipo. Layouts "1" and "2" print at once;
// otherwise the day and then the professionals are asked, and cancelling either ends the print
// before a sheet is made.
void ImprimeSolExame(TCad_CPS* janela, const QString& tipo)
{
    if (!solexameAtendimento()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    const SolExamePausa pausa(janela);
    const int codigoCps = regra::inteiro(c, "CODIGOCPS");
    // Only "E" counts as laboratory. It decides both the bench update and which columns the sheets
    // show.
    const bool laboratorio = tipo == QLatin1String("E");
    // The laboratory prepares the bench entries of a laboratory request.
    const auto bancada = [c, codigoCps, laboratorio] {
        if (laboratorio && LeParametro(QStringLiteral("AtualizaProcLaboratorio")) == QLatin1String("S"))
            AtualizaBancada(codigoCps, regra::data(c, "A_DATAFAT").date());
    };
    // The installation's own layouts print the kind asked, nothing more to choose.
    const QString modelo = ModeloSolicitacao();
    if (modelo == QLatin1String("1") || modelo == QLatin1String("2")) {
        TFicha_SOLEXAME1* propria = modelo == QLatin1String("1") ? ui::dialogoProprio<TFicha_SOLEXAME1>(janela)
                                                                 : ui::dialogoProprio<TFicha_SOLEXAME2>(janela);
        propria->PorTipo(codigoCps, tipo);
        solexameMostra(janela, propria->Documento());
        bancada();
        return;
    }
    const std::optional<QDate> dia = solexameDia(c);
    if (!dia) return;
    const std::optional<QList<int>> medicos = solexameMedicos(janela);
    if (!medicos) return;
    // Both conditions are needed: with layout "3", an attendance of type 9 still gets the general
    // sheet below.
    if (modelo == QLatin1String("3") && regra::inteiro(c, "CODIGOPLA") == 3) {
        // The inpatient sheet, made for this print only.
        TFicha_SOLEXAMEQXV ficha;
        ficha.Seleciona(codigoCps, tipo, *dia, *medicos);
        ficha.ColunaFilme = !laboratorio;
        // "Enviar para Impressora" decides, as for every other request (the
        // window's CheckBox11 is the invoice box).
        solexameMostra(janela, ficha.Documento());
        return;
    }
    auto* ficha = ui::dialogoProprio<TFicha_SOLEXAME>(janela);
    // The selection and the column flags must be in place before Documento builds the pages. Both
    // flags are set on every print, so neither depends on an earlier one.
    ficha->Filtra(codigoCps, tipo, *dia, *medicos);
    // A laboratory request counts its exams and has no films.
    ficha->ColunaQuantidade = laboratorio;
    ficha->ColunaFilme = !laboratorio;
    ficha->TituloTipoExame = true;
    // Runs before Documento, so the pages are built after the bench entries have been committed.
    bancada();
    const report::Document doc = ficha->Documento();
    solexameMostra(janela, doc);
}

// Prints the procedure on the current row of the attendance's lines. Unlike solexameMedicos it
// does not open a closed CPS2: without a current row there is no choice to print, so the user is
// warned.
void ImprimeExameSelecionado(TCad_CPS* janela)
{
    if (!solexameAtendimento()) return;
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty()) {
        ui::warning(QStringLiteral("Selecione um procedimento do atendimento."));
        return;
    }
    // A sheet of its own, gone after the print: nothing of it carries over.
    TFicha_SOLEXAME1 ficha;
    // The sheet is told the attendance and the procedure code, not the key of the line itself.
    ficha.Selecionado(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"), regra::tx(linhas, "CODIGOAMB").trimmed());
    solexameMostra(janela, ficha.Documento());
}

// The installation key picks between the municipal layout and the general one. Both open as a
// preview, whatever the print check box says.
void ImprimeSolicitacaoProcedimento(TCad_CPS* janela)
{
    if (!solexameAtendimento()) return;
    if (ChaveInstalacao(QStringLiteral("SolicitacaoExameModeloMunicipal")))
        solexameMostra(janela, ui::dialogoProprio<TRel_SUS_Lorvesta>(janela)->Documento(), true);
    else
        solexameMostra(janela, ui::dialogoProprio<TRel_SolicicExameProced>(janela)->Documento(), true);
}

// Prints the form named by qual, which must match the keys listed in Liga. "Citopatologico"
// becomes a single two-sided document; the others show the front and then, as a separate document,
// the back. "Citopatologico" and "ExameCitopatologico" are different forms.
void ImprimeRequisicao(TCad_CPS* janela, const QString& qual)
{
    if (!solexameAtendimento()) return;
    if (qual == QLatin1String("Citopatologico")) {
        // Anything but "F" is refused, so a patient whose sex is not filled in cannot get this
        // form either.
        if (regra::tx(DadosPacientes()->Paciente, "SEXO").trimmed() != QLatin1String("F")) {
            ui::warning(QStringLiteral("Ficha só pode ser emitida p/ pacientes do sexo Feminino"));
            return;
        }
        auto* frente = ui::dialogoProprio<TRequiscaoexameCitopatologico>(janela);
        frente->Abre(regra::tx(DadosPacientes()->Paciente, "CODIGOPAC"));
        report::Document doc = frente->Documento();
        doc.append(ui::dialogoProprio<TRequiscaoexameCitopatologico2>(janela)->Documento());
        // The requisition and its result page as the two sides of one sheet.
        doc.title = QStringLiteral("Relatório Citopatologico");
        // Set after the append, so that it applies to the joined document of front and back.
        doc.duplex = true;
        solexameMostra(janela, doc, true);
        return;
    }
    TFicha_RequisicaoSUS* frente = nullptr;
    TFicha_VersoSUS* verso = nullptr;
    if (qual == QLatin1String("Mamografia")) {
        frente = ui::dialogoProprio<TFicha_ReqMamografia>(janela);
    } else if (qual == QLatin1String("ExameCitopatologico")) {
        frente = ui::dialogoProprio<TFicha_ExameCitopatologico>(janela);
    } else if (qual == QLatin1String("Histopatologico")) {
        frente = ui::dialogoProprio<TFicha_ExameHistopatologico>(janela);
    } else {
        // Reached by "ResultadoMamo", and by any key not tested above. This form has no back, so
        // verso stays null.
        frente = ui::dialogoProprio<TFicha_ResultadoMamo>(janela);
    }
    // A yes passes true, asking for the blank form. The question is put once, for the front only.
    frente->Preenche(ui::confirm(QStringLiteral("Imprimir Formulário em Branco?")));
    solexameMostra(janela, frente->Documento(), true);
    if (qual == QLatin1String("Mamografia")) verso = ui::dialogoProprio<TFicha_ReqMamografia_Verso>(janela);
    else if (qual == QLatin1String("ExameCitopatologico")) verso = ui::dialogoProprio<TFicha_ExameCitopatologicoVerso>(janela);
    else if (qual == QLatin1String("Histopatologico")) verso = ui::dialogoProprio<TFicha_ExameHistopatologicoVerso>(janela);
    if (verso) solexameMostra(janela, verso->Documento(), true);
}

// Call it once per window: every call adds another menu and connects the button again. Without
// PopAtendimento nothing is built, and the exam sheet button is left unconnected too.
void Liga(TCad_CPS* janela)
{
    if (!janela->PopAtendimento) return;
    auto* menu = new QMenu(QStringLiteral("Solicitação de Exames"), janela);
    menu->setObjectName(QStringLiteral("TipoProcedimento"));
    const struct {
        const char *nome, *texto, *tipo;
    } tipos[] = {{"AAparelhosEspeciais1", "A-Aparelhos Especiais", "A"},
                 {"CProcedimentosEspeciais1", "C-Procedimentos Especiais", "C"},
                 {"EExameLaboratrio1", "E-Exame Laboratório", "E"},
                 {"MMamografia1", "M-Mamografia", "M"},
                 {"PExamesEspeciais1", "P - Exames Especiais", "P"},
                 {"QTomografiaResonncia1", "Q-Tomografia/Resonância", "Q"},
                 {"RRaioX1", "R-Raio-X", "R"},
                 {"SFisioterapia1", "S-Fisioterapia", "S"},
                 {"Taxas1", "T-Taxas", "T"},
                 {"UUltrasom1", "U-Ultrasom", "U"},
                 {"VAvaliaesAssistenciais1", "V-Avaliações Assistenciais", "V"},
                 {"odos1", "@ -Todos", ""}};
    for (const auto& t : tipos) {
        QAction* a = menu->addAction(QString::fromUtf8(t.texto));
        a->setObjectName(QLatin1String(t.nome));
        const QString letra = QString::fromLatin1(t.tipo);
        // The letter is captured as its own QString because the table is local and gone by the
        // time the entry is clicked.
        QObject::connect(a, &QAction::triggered, janela, ui::guarded([janela, letra] { ImprimeSolExame(janela, letra); }));
    }
    menu->addSeparator();
    const auto item = [janela](QMenu* m, const char* nome, const QString& texto, std::function<void()> acao) {
        QAction* a = m->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        QObject::connect(a, &QAction::triggered, janela, ui::guarded(std::move(acao)));
    };
    item(menu, "ExameSelecionado1", QStringLiteral("E&xame Selecionado"), [janela] { ImprimeExameSelecionado(janela); });
    item(menu, "SolExameProcedimento", QStringLiteral("Solicitação Exame/Procedimento"), [janela] { ImprimeSolicitacaoProcedimento(janela); });
    janela->PopAtendimento->addMenu(menu);
    // The bottom panel's exam sheet button shows the kinds at its left edge
    // (as "&5 - Laboratório" of the general menu does).
    if (auto* botao = janela->controle<QPushButton>("w_FichaExame")) {
        botao->show();
        // The point (0, height) is the button's lower left corner, so with a button 30 pixels high
        // the menu opens 30 pixels below its top. The menu is the connection's context, so the
        // click handler ends with it.
        QObject::connect(botao, &QPushButton::clicked, menu, [botao, menu] { menu->popup(botao->mapToGlobal(QPoint(0, botao->height()))); });
    }

    // The screening requisitions: the print menus put them under the public
    // system's forms and the nursing forms.
    QMenu* requisicoes = menu;
    // The first text is the key ImprimeRequisicao compares, the second the caption. A key changed
    // here must be changed there too, or the entry falls through to the mammography result.
    const std::pair<const char*, const char*> formas[] = {{"Citopatologico", "Citopatologico"},
                                                          {"Mamografia", "Requisição de Mamografia"},
                                                          {"ExameCitopatologico", "Requisição Exame Citopatológico"},
                                                          {"Histopatologico", "Requisição Histopatológico"},
                                                          {"ResultadoMamo", "Resultado Mamografia"}};
    for (const auto& [qual, texto] : formas) {
        const QString q = QString::fromLatin1(qual);
        // The key also forms the object name, as in "RequisicaoMamografia". The joined bytes are
        // temporary but last until item returns, and item has copied the name by then.
        item(requisicoes, (QByteArray("Requisicao") + qual).constData(), QString::fromUtf8(texto), [janela, q] { ImprimeRequisicao(janela, q); });
    }
}

}  // namespace solexamecps
