/*
 * Prints the outpatient account in its several layouts and stamps the first print on the
 * attendance. Each print reads the shared datasets CPS1, CPS2 and CPS3, lets a sheet object
 * prepare a document and passes it to contaImpMostra; the stamp follows when that reports a print.
 * ContaPadrao and ContaDireta first run checks and questions, then replace the selection lines of
 * CPS2 and CPS3 while they print, and guard objects put them back. LancaFichaGasto records
 * material use instead of printing. Liga must create the menu actions before it gathers them under
 * the account button.
 */
#include "attendance/ContaImpressoes.h"

#include <QtCore/QDate>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QScopeGuard>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <optional>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/FichaGasto.h"
#include "attendance/xFormQuestao.h"
#include "billing_reports/Ficha_CPS1.h"
#include "billing_reports/Ficha_CPS3.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "platform/ui/DialogoProprio.h"
#include "prints/ContaAtendimento.h"

namespace contaimp {

namespace {

// Holds the viewer in a function-local static, created at the first call. The reference lets
// setVisualizador and contaImpMostra work on the same object.
std::function<void(const report::Document&, bool)>& contaImpVisualizador()
{
    static std::function<void(const report::Document&, bool)> v;
    return v;
}

// Same arrangement for the function that stands in for the modal run of the expense sheet.
std::function<void(QWidget*)>& contaImpExecutaGasto()
{
    static std::function<void(QWidget*)> v;
    return v;
}

// Whether the document reached the printer (a preview counts when printed
// from it; a viewer set by the caller counts as printed).
bool contaImpMostra(QWidget* janela, const report::Document& doc)
{
    // The window's own box, not a same-named one of an embedded frame.
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(janela, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    // A window without the box counts as unticked, so the document goes to the preview and not
    // straight to the printer.
    const bool imprime = direto && direto->isChecked();
    if (contaImpVisualizador()) {
        // The viewer replaces both printer and preview and is told what the box asked for. It
        // gives no answer back, so the callers go on to stamp.
        contaImpVisualizador()(doc, imprime);
        return true;
    }
    if (imprime) {
        QString erro;
        if (report::print(doc, report::PrintOptions{}, &erro)) return true;
        ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        // False keeps the callers from stamping an account that never reached the paper.
        return false;
    }
    return report::preview(doc, janela);
}

// The mark of a first print (IMPRESSO "N" becomes the user's code), once
// the account was printed.
void contaImpCarimba(const QWidget* janela)
{
    // The stamps are changes of the account: whoever may only look prints
    // it and leaves it as it was.
    if (!DireitoNaJanela(janela, "ALTERAR")) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The stamping function leaves the commit to its caller. Its answer is not used here, because
    // finding an earlier stamp is the normal case of a reprint.
    CarimbaPrimeiraImpressao(*SGBD()->Fatura, *SGBD()->TransFatura, c->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat(),
                             regrascadastro::usuarioLogado(*Dados()));
    SGBD()->TransFatura->commitRetaining();
}

// The attendance's lines as the statements read them.
void contaImpPrepara()
{
    DadosAtendimento()->CPS1->checkBrowseMode();
    for (db::DataSet* linhas : {DadosConta()->CPS2, DadosConta()->CPS3}) {
        linhas->checkBrowseMode();
        if (!linhas->active()) linhas->open();
    }
}

// ---------------------------------------------------------------- the standard account

// One procedure line as the checks of the standard account read it.
struct ContaPadLinha {
    // The members stand in the order of the columns selected in contaPadLinhas, which fills them
    // by position. Changing the order on one side alone would put values in the wrong member.
    qint64 indice = 0;
    QString codigoamb, cobrar;
    int medico = 0;
};

// What the checks of the insurer read.
struct ContaPadConvenio {
    QString kcaCid, pcIdentidade, kcMatricula, empresa;
};

// Trimmed text of a column on the current row of CPS1, so the checks can compare codes and test
// for emptiness without regard to surrounding blanks.
QString contaPadC(const char* nome) { return regra::txAberto(DadosAtendimento()->CPS1, nome).trimmed(); }

// A column of the attendance's patient as stored now (another window may
// have corrected it since the shared row was read).
QString contaPadPaciente(const char* coluna)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The callers may ask for these two columns; another one must be added to the list first. An
    // attendance whose patient row is not found gives an empty text, which the identity check
    // treats as a missing document.
    q.setSql(QStringLiteral("SELECT CEP, IDENTIDADE FROM PACIENTE WHERE CODIGOPAC = :P"));
    q.setParam(QStringLiteral("P"), contaPadC("CODIGOPAC").toLongLong());
    q.open();
    return q.isEmpty() ? QString() : regra::tx(&q, coluna).trimmed();
}

// Moves the shared insurer list as a side effect and reads the insurer's flags by a query of its
// own. When the insurer has no row, all the members stay empty: no flag equals "1", so no extra
// field is demanded, and ContaPadEmpresa changes no company.
ContaPadConvenio contaPadConvenio()
{
    // The shared insurer list stands on the attendance's insurer, as the statement reads it there.
    db::Query* lista = DadosConvenios()->Convenio;
    if (!lista->active()) lista->open();
    const int codigo = contaPadC("CONVENIO").toInt();
    if (regra::txAberto(lista, "CONVENIO").trimmed().toInt() != codigo) lista->locate(QStringLiteral("CONVENIO"), {codigo});
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT KCA_CID, PC_IDENTIDADE, KCMATRICULA, EMPRESA FROM CONVENIO WHERE CONVENIO = :C"));
    q.setParam(QStringLiteral("C"), codigo);
    q.open();
    ContaPadConvenio c;
    if (q.isEmpty()) return c;
    c.kcaCid = regra::tx(&q, "KCA_CID").trimmed();
    c.pcIdentidade = regra::tx(&q, "PC_IDENTIDADE").trimmed();
    c.kcMatricula = regra::tx(&q, "KCMATRICULA").trimmed();
    c.empresa = regra::tx(&q, "EMPRESA").trimmed();
    return c;
}

// Every procedure line of the attendance, in its order.
QList<ContaPadLinha> contaPadLinhas(qint64 cps)
{
    // A separate query, so the check neither moves the CPS2 dataset nor depends on the selection
    // it currently has.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT INDICE, CODIGOAMB, COBRAR, A_MEDICOS FROM CPS2 WHERE CODIGOCPS2 = :CPS ORDER BY INDICE"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    QList<ContaPadLinha> r;
    for (; !q.eof(); q.next())
        r.append({q.field(0)->asLargeInt(), q.field(1)->asString().trimmed(), q.field(2)->asString().trimmed(), q.field(3)->asInteger()});
    return r;
}

bool contaPadSoDigitos(const QString& t)
{
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
    return soDigitos.match(t).hasMatch();
}

// A line without a mark counts as charged, the same as "S". The "H" given to a professional's own
// line makes it drop out.
bool contaPadCobrado(const QString& cobrar) { return cobrar.isEmpty() || cobrar == QLatin1String("S"); }

// A single line whose code is not the attendance's main code.
bool contaPadUnicoDiferente()
{
    // With no lines or with two or more the answer is false. With one line of code 10101012 and
    // main code 20101010 it is true and the callers refuse to print. Leaves the dataset on its
    // first line.
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    if (itens->recordCount() != 1) return false;
    itens->first();
    return regra::txAberto(itens, "CODIGOAMB").trimmed() != contaPadC("PRINCIPAL");
}

// The professionals who bill their own fees on this insurer (DEFPROF4):
// each such line is offered for the professional's own guide. Only the
// lines accepted are returned; nothing is written here.
QList<qint64> contaPadHonorarioProprio(TCad_CPS* j)
{
    QList<qint64> aceitas;
    // A yes to the question below ends in an UPDATE of the line, so a user who may not change the
    // account is not asked at all.
    if (!j->DireitoCPS(TCad_CPS::Direito::Alterar)) return aceitas;
    db::DataSet* itens = DadosConta()->CPS2;
    const int tipo = contaPadC("CODIGOPLA").toInt();
    // A missing attendance date becomes an invalid QDate, and the loop below then lets no rule
    // apply, whatever its period.
    const QDate dia = regra::txAberto(DadosAtendimento()->CPS1, "A_DATA").isEmpty()
                          ? QDate()
                          : DadosAtendimento()->CPS1->fieldByName(QStringLiteral("A_DATA"))->asDateTime().date();
    db::Query regraProf(SGBD()->Fatura, SGBD()->TransFatura);
    regraProf.setSql(QStringList{QStringLiteral("SELECT AMB, EME, Inicio, Fim"), QStringLiteral("From DEFPROF4"),
                                 QStringLiteral("WHERE A_MEDICOS=:A_MEDICOS AND CONVENIO=:CONVENIO")});
    itens->disableControls();
    // Runs on every way out, exceptions included, so the grid cannot stay frozen. The dataset is
    // left on its first line, not on the one the user stood on.
    const auto reabilita = qScopeGuard([itens] {
        itens->first();
        itens->enableControls();
    });
    for (itens->first(); !itens->eof(); itens->next()) {
        // This line already belongs to the professional, so the question is not repeated at each
        // print.
        if (regra::txAberto(itens, "COBRAR").trimmed() == QLatin1String("H")) continue;
        // One query object serves all the lines: it is closed, given the professional of the
        // current line and opened again.
        regraProf.close();
        regraProf.setParam(QStringLiteral("A_MEDICOS"), regra::inteiro(itens, "A_MEDICOS"));
        regraProf.setParam(QStringLiteral("CONVENIO"), contaPadC("CONVENIO").toInt());
        regraProf.open();
        bool vale = false;
        for (; !regraProf.eof() && !vale; regraProf.next()) {
            const QVariant ini = regraProf.field(2)->value(), fim = regraProf.field(3)->value();
            // Both ends of the period count as inside it, and a null end leaves that side open.
            // With a start on the 10th and no end, an account of the 12th passes and one of the
            // 9th is skipped.
            if (!dia.isValid() || (!ini.isNull() && dia < ini.toDateTime().date()) || (!fim.isNull() && dia > fim.toDateTime().date())) continue;
            // CODIGOPLA picks the column that decides: 1 looks at AMB and 2 at EME. With any other
            // value no rule matches and the line is not offered.
            vale = (tipo == 1 && regraProf.field(0)->asString().trimmed() == QLatin1String("S")) ||
                   (tipo == 2 && regraProf.field(1)->asString().trimmed() == QLatin1String("S"));
        }
        if (!vale) continue;
        const QString texto = QStringLiteral("Favor emitir Guia de Honorário Individual para o Profissinal abaixo:\r") +
                              regra::txAberto(itens, "A_NOME").trimmed() + QStringLiteral("\rProcedimento: ") +
                              regra::txAberto(itens, "NOMEPROCEDIMENTO").trimmed() +
                              QStringLiteral("\rDeseja trocar item da conta, para ser cobrando pelo Profissional?");
        // The line's INDICE is remembered instead of editing the dataset, because a later check
        // may still refuse the print.
        if (ui::showMessage(ui::MsgKind::Warning, texto, ui::Buttons::YesNo) == ui::Answer::Yes)
            aceitas.append(itens->fieldByName(QStringLiteral("INDICE"))->asLargeInt());
    }
    return aceitas;
}

// The billing company of the insurer, or of the main code's range when the
// insurer names none above 0; company 1 again when the guard goes.
struct ContaPadEmpresa {
    // An empty EMPRESA changes nothing. A value above 0 is used directly; 0, or a text that is not
    // a number, leads to the search for a code range of this insurer that holds the main code,
    // both limits included. When that finds no row the current company stays.
    explicit ContaPadEmpresa(const ContaPadConvenio& conv)
    {
        if (conv.empresa.isEmpty()) return;
        int empresa = conv.empresa.toInt();
        if (empresa <= 0) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("select first 1 empresa from servconvenio where empresa > 0 and convenio = :CONVENIO and "
                                    "codigoamb1 <= :PRINCIPAL and codigoamb2 >= :PRINCIPAL"));
            q.setParam(QStringLiteral("CONVENIO"), contaPadC("CONVENIO").toInt());
            q.setParam(QStringLiteral("PRINCIPAL"), contaPadC("PRINCIPAL"));
            q.open();
            empresa = q.isEmpty() ? 0 : q.field(0)->asInteger();
        }
        if (empresa > 0) Dados()->MudaEmpresa(empresa);
    }
    ~ContaPadEmpresa()
    {
        // Guarded because an exception leaving a destructor during unwinding would end the
        // program. It runs even when the constructor changed nothing, so company 1 is current
        // after each standard account that got this far.
        ui::runGuarded([] { DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1}); });
    }
    ContaPadEmpresa(const ContaPadEmpresa&) = delete;
    ContaPadEmpresa& operator=(const ContaPadEmpresa&) = delete;
};

// The lines' selection lines while a statement prints; the window's own come
// back on every way out, errors included.
struct ContaPadFiltros {
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::DataSet* itens = DadosConta()->CPS2;
    db::DataSet* mm = DadosConta()->CPS3;
    // Read while the object is being built, so the object must exist before the caller changes any
    // selection. value() gives an empty text when the SQL has fewer lines, and the destructor then
    // writes the plain selection by attendance.
    QString linhaItens = itens->sql().value(6), linhaMM = mm->sql().value(4);
    ContaPadFiltros() { c->disableControls(); }
    ~ContaPadFiltros()
    {
        c->enableControls();
        // An error while reopening is reported here and does not leave the destructor, which may
        // itself be running because of another exception. Each dataset is closed before its SQL
        // text changes and then opened with the restored selection.
        ui::runGuarded([this] {
            itens->close();
            itens->setSqlLine(6, linhaItens.isEmpty() ? QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS") : linhaItens);
            itens->open();
            mm->close();
            mm->setSqlLine(4, linhaMM.isEmpty() ? QStringLiteral("WHERE CPS3.CODIGOCPS = :CODIGOCPS") : linhaMM);
            mm->open();
        });
    }
    ContaPadFiltros(const ContaPadFiltros&) = delete;
    ContaPadFiltros& operator=(const ContaPadFiltros&) = delete;
};

// The professional asked for ("Todos" when not asked, or cancelled).
QString contaPadProfissional(TCad_CPS* j)
{
    // With one line or none there is nothing to choose between, and in the prontuariototal mode
    // the user is not interrupted.
    if (j->prontuariototal || DadosConta()->CPS2->recordCount() <= 1) return QStringLiteral("Todos");
    return ui::inputBox(QStringLiteral("Médico"), QStringLiteral("Código"), QStringLiteral("Todos")).value_or(QStringLiteral("Todos")).trimmed();
}

// The accepted lines go to the professional and the first print is stamped,
// in one transaction, once every check has passed.
void contaPadGrava(qint64 cps, const QList<qint64>& aceitas)
{
    // Only COBRAR is written here. The attendance number in the condition keeps the update inside
    // this account, and the commit runs with an empty list too, as ContaDireta uses it.
    db::Transaction* tr = SGBD()->TransFatura;
    for (qint64 indice : aceitas) {
        db::Query q(SGBD()->Fatura, tr);
        q.setSql(QStringLiteral("UPDATE CPS2 SET COBRAR = 'H' WHERE INDICE = :INDICE AND CODIGOCPS2 = :CPS"));
        q.setParam(QStringLiteral("INDICE"), indice);
        q.setParam(QStringLiteral("CPS"), cps);
        q.execSQL();
    }
    tr->commitRetaining();
}

// The statement of the lines as they now stand; whether it was printed.
bool contaPadImprime(TCad_CPS* j, bool umProfissional, bool ajustaPapel)
{
    auto* ficha = ui::dialogoProprio<TFicha_CPS3>(j);
    ficha->x_CBHPM.clear();
    ficha->w_TipoCPS = umProfissional ? QStringLiteral("CPS de Procedimento") : QString();
    ficha->AjustaPapelPadrao = ajustaPapel;
    // Tested after the caller has put its selection on CPS3, so the question appears only when
    // there are material lines that would really be printed.
    if (DadosConta()->CPS3->isEmpty()) {
        ficha->ImprimeMatMed = false;
    } else if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Imprime os Materiais e Medicamentos também?"), ui::Buttons::YesNo) ==
               ui::Answer::Yes) {
        ficha->ImprimeMatMed = true;
        ficha->w_CPSProc.clear();
    } else {
        ficha->ImprimeMatMed = false;
        ficha->w_CPSProc = QStringLiteral("USO INTERNO");
    }
    // Prepara reads the datasets as they are now selected, so this must finish before the caller's
    // ContaPadFiltros goes out of scope.
    const bool impressa = contaImpMostra(j, ficha->Prepara());
    QApplication::processEvents();
    return impressa;
}

}  // namespace

// Writes the date and the user as two separate updates and does not commit. True means that this
// call wrote the user. With IMPRESSO at "N", user 12 stores "12" and gets true; user 15 printing
// later matches no row and gets false.
bool CarimbaPrimeiraImpressao(db::Database& banco, db::Transaction& tr, qint64 cps, int usuario)
{
    // Conditional updates: a stamp already written is never replaced, and
    // of two stations the second finds the row taken (or waits and then
    // finds it stamped) instead of overwriting the first.
    try {
        db::Query data(&banco, &tr);
        data.setSql(QStringLiteral("UPDATE CPS1 SET DATAIMPRIMIU = CURRENT_TIMESTAMP WHERE CODIGOCPS = :CPS AND DATAIMPRIMIU IS NULL"));
        data.setParam(QStringLiteral("CPS"), cps);
        data.execSQL();
        db::Query quem(&banco, &tr);
        quem.setSql(QStringLiteral("UPDATE CPS1 SET IMPRESSO = :USUARIO WHERE CODIGOCPS = :CPS "
                                   "AND (IMPRESSO IS NULL OR TRIM(IMPRESSO) = '' OR IMPRESSO = 'N')"));
        quem.setParam(QStringLiteral("USUARIO"), QString::number(usuario));
        quem.setParam(QStringLiteral("CPS"), cps);
        quem.execSQL();
        return quem.rowsAffected() > 0;
    } catch (const db::Error&) {
        // Another station is stamping this attendance right now: its stamps stand.
        return false;
    }
}

void setVisualizador(std::function<void(const report::Document&, bool)> visualizador)
{
    // An empty function brings back the normal printer and preview, since contaImpMostra tests it
    // before use.
    contaImpVisualizador() = std::move(visualizador);
}

// With an empty function LancaFichaGasto runs the sheet modally again.
void setExecutaFichaGasto(std::function<void(QWidget*)> executa) { contaImpExecutaGasto() = std::move(executa); }


// Tag 7 prints the own charges alone; the menu gives 0 for the normal account. Checks that need no
// answer come first, then the questions, then the check of the lines that would be printed. The
// update of COBRAR waits for the last of them, so a refusal or an error before it leaves the lines
// as they were.
void ContaPadrao(TCad_CPS* j, int tag)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::DataSet* itens = DadosConta()->CPS2;
    if (!c->active() || c->isEmpty()) return;
    if (!itens->active()) itens->open();
    // 1. Nothing prints from an attendance or a line still being typed.
    if (c->state() != db::State::Browse || itens->state() != db::State::Browse) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("CPS ainda não foi gravada, favor efetuar a gravação"), ui::Buttons::Ok,
                        QStringLiteral("CPS em aberto"));
        return;
    }
    // 2.
    if (tag == 7 && contaPadC("A_CID").isEmpty()) {
        ui::error(QStringLiteral("Você tem que preencheer o CID-10 para essa cobrança\rPreenchimento Obrigatório"));
        return;
    }
    // 3.
    Dados()->FixaPaciente(contaPadC("CODIGOPAC"));
    if (contaPadPaciente("CEP") == QLatin1String("48000000")) {
        ui::error(QStringLiteral("CEP Invalido. Favor entrar na ficha do paciente e substituir o CEP"));
        return;
    }
    // 4.
    if (contaPadUnicoDiferente()) {
        ui::error(QStringLiteral("Impossivel Impressão de CPS\rCodigo Principal diferente de unico codigo cobrado"));
        return;
    }
    // 5-6.
    const ContaPadConvenio conv = contaPadConvenio();
    // The insurer's flags count as set when they hold "1"; any other value, or an insurer without
    // a row, demands nothing.
    if (conv.kcaCid == QLatin1String("1") && contaPadC("A_CID").isEmpty()) {
        ui::error(QStringLiteral("Você tem que preencheer o CID-10 para esse convênio\rPreenchimento Obrigatório"));
        return;
    }
    if (conv.pcIdentidade == QLatin1String("1") && contaPadPaciente("IDENTIDADE").isEmpty()) {
        ui::error(QStringLiteral("Você tem que preencheer o documento de identidade do paciente\rpara esse convênio Preenchimento Obrigatório"));
        return;
    }
    if (contaPadC("ESPECIALIDADE").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return;
    }
    if (conv.kcMatricula == QLatin1String("1") && contaPadC("MATRICULA").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Matricula\rFavor Preencher o Campo Matricula"));
        return;
    }
    // 7. Company 1 comes back on every way out from here.
    const ContaPadEmpresa empresa(conv);
    const qint64 cps = contaPadC("CODIGOCPS").toLongLong();
    // 9. Asked now, written only once every check has passed (below).
    const QList<qint64> aceitas = contaPadHonorarioProprio(j);
    // 10.
    const QString resposta = contaPadProfissional(j);
    const bool umProfissional = resposta != QLatin1String("Todos") && contaPadSoDigitos(resposta);
    const bool todas = LeParametro(QStringLiteral("COBRARNCONTA")).trimmed() == QLatin1String("S");
    // 11-12 on the lines the statement will print, the accepted ones already the professional's.
    bool algum = false, principal = false;
    for (ContaPadLinha l : contaPadLinhas(cps)) {
        // `l` is a copy, so the accepted line is judged as it will be after contaPadGrava while
        // the table is still unchanged.
        if (aceitas.contains(l.indice)) l.cobrar = QStringLiteral("H");
        // For one professional the charge mark plays no part, so a line accepted as "H" still
        // counts there. For the whole account it counts only when COBRARNCONTA lets lines not
        // charged be printed.
        const bool entra = umProfissional ? l.medico == resposta.toInt() : (todas || contaPadCobrado(l.cobrar));
        if (!entra) continue;
        algum = true;
        principal = principal || l.codigoamb == contaPadC("PRINCIPAL");
    }
    if (!algum) {
        ui::error(QStringLiteral("Nenhum dado encontrado. Impossível imprimir"));
        return;
    }
    // The check is switched on per insurer: for insurer 35 the setting is looked up under
    // "CONVENIO35". An attendance without a main code skips it, and only lines that passed the
    // choice above can satisfy it.
    if (!contaPadC("PRINCIPAL").isEmpty() && !principal &&
        LeParametroSistema(QStringLiteral("CONVENIO") + contaPadC("CONVENIO"), QStringLiteral("ChecaCodPrincemCps2")).trimmed() ==
            QLatin1String("S")) {
        ui::information(QStringLiteral("Código Principal não foi encontrado na conta"));
        return;
    }
    // The professionals' lines; the first print's stamp (8) once the
    // statement was printed.
    contaPadGrava(cps, aceitas);
    {
        // 16. The lines' selections come back on every way out.
        const ContaPadFiltros filtros;
        itens->close();
        QString linha;
        // Tag 7 keeps to the charged lines whatever was answered. Otherwise a professional's lines
        // come with any mark, and the whole account is limited to the charged ones unless
        // COBRARNCONTA is "S". Lines just marked "H" therefore leave a charged-only statement.
        if (tag == 7 || !umProfissional)
            linha = tag == 7 || !todas ? QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS AND ( ( CPS2.COBRAR = 'S' ) or (CPS2.COBRAR IS NULL) )")
                                       : QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS");
        else
            linha = QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS AND CPS2.A_MEDICOS = :MEDICOCONTA");
        itens->setSqlLine(6, linha);
        // The parameter exists only in the selection by professional, so the condition must stay
        // in step with the choice of text above.
        if (umProfissional && tag != 7) itens->setParam(QStringLiteral("MEDICOCONTA"), resposta.toInt());
        itens->open();
        db::DataSet* mm = DadosConta()->CPS3;
        mm->close();
        mm->setSqlLine(4, QStringLiteral("WHERE CPS3.CODIGOCPS = :CODIGOCPS AND ((CPS3.cobrar = 'S') OR (CPS3.cobrar is null))"));
        mm->open();
        // The stamp is written while the guard still holds the print's selections; they are put
        // back when this block ends.
        if (contaPadImprime(j, umProfissional, false)) contaImpCarimba(j);
    }
    // Comes after the block, so the discharge question finds the window's own selections in place
    // again.
    if (!j->prontuariototal) j->PerguntaAltaPaciente();
}

// Prints the lines whatever their charge mark, for the whole account or for one professional.
// Unlike ContaPadrao it offers no line for a professional's own guide and does not change the
// billing company. The insurer's checks come before the question, so a missing field is reported
// before the user has to answer.
void ContaDireta(TCad_CPS* j)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::DataSet* itens = DadosConta()->CPS2;
    if (!c->active() || c->isEmpty()) return;
    if (!itens->active()) itens->open();
    if (contaPadUnicoDiferente()) {
        ui::error(QStringLiteral("Impossivel Impressão de CPS\rCodigo Principal diferente de unico codigo cobrado"));
        return;
    }
    Dados()->FixaPaciente(contaPadC("CODIGOPAC"));
    const ContaPadConvenio conv = contaPadConvenio();
    if (conv.kcaCid == QLatin1String("1") && contaPadC("A_CID").isEmpty()) {
        ui::error(QStringLiteral("Você tem que preencheer o CID-10 para esse convênio\rPreenchimento Obrigatório"));
        return;
    }
    if (conv.pcIdentidade == QLatin1String("1") && contaPadPaciente("IDENTIDADE").isEmpty()) {
        ui::error(QStringLiteral("Você tem que preencheer o documento de identidade do paciente\rpara esse convênio Preenchimento Obrigatório"));
        return;
    }
    if (contaPadC("ESPECIALIDADE").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        return;
    }
    // This installation always asks for the registration.
    if (contaPadC("MATRICULA").isEmpty()) {
        ui::error(QStringLiteral("Não é possivel a Impressão sem a Matricula\rFavor Preencher o Campo Matricula"));
        return;
    }
    const qint64 cps = contaPadC("CODIGOCPS").toLongLong();
    const QString resposta = contaPadProfissional(j);
    const bool umProfissional = resposta != QLatin1String("Todos") && contaPadSoDigitos(resposta);
    bool algum = false;
    // For the whole account one line of any kind is enough. With lines of professionals 7 and 12,
    // the answer 12 finds one and goes on, while 15 finds none and ends in the message below.
    for (const ContaPadLinha& l : contaPadLinhas(cps)) algum = algum || !umProfissional || l.medico == resposta.toInt();
    if (!algum) {
        ui::error(QStringLiteral("Nenhum dado encontrado. Impossível imprimir"));
        return;
    }
    contaPadGrava(cps, {});
    // Built before the selections change, because it saves the current ones. It lives to the end
    // of the function and so covers both print and stamp.
    const ContaPadFiltros filtros;
    itens->close();
    if (umProfissional) {
        itens->setSqlLine(6, QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS and CPS2.A_MEDICOS = :MEDICOCONTA"));
        itens->setParam(QStringLiteral("MEDICOCONTA"), resposta.toInt());
    } else {
        itens->setSqlLine(6, QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS"));
    }
    itens->open();
    db::DataSet* mm = DadosConta()->CPS3;
    mm->close();
    // Material lines are taken whatever their charge mark, in line with the procedures above.
    mm->setSqlLine(4, QStringLiteral("WHERE CPS3.CODIGOCPS = :CODIGOCPS"));
    mm->open();
    // The last argument has the sheet fit the standard paper, which ContaPadrao leaves off.
    if (contaPadImprime(j, umProfissional, true)) contaImpCarimba(j);
}

// Prints with the selections the datasets already have and without the checks of the standard
// account.
void ContaMedicaRX(QWidget* janela)
{
    contaImpPrepara();
    auto* ficha = ui::dialogoProprio<TFicha_CPSRX>(janela);
    if (contaImpMostra(janela, ficha->Prepara())) contaImpCarimba(janela);
}

// Refuses on a single line that differs from the main code or on a missing CID the insurer
// demands. Then it brings the totals up to date where that is allowed and prints one of two sheets
// according to the installation.
void LaudoAutorizacao(QWidget* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    if (itens->recordCount() == 1 &&
        itens->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed() !=
            c->fieldByName(QStringLiteral("PRINCIPAL"))->asString().trimmed()) {
        ui::error(QStringLiteral("Impossivel Impressão de CPS\rCodigo Principal diferente de unico codigo cobrado"));
        return;
    }
    db::Query conv(SGBD()->Fatura, SGBD()->TransFatura);
    conv.setSql(QStringLiteral("SELECT KCA_CID FROM CONVENIO WHERE CONVENIO = :C"));
    conv.setParam(QStringLiteral("C"), c->fieldByName(QStringLiteral("CONVENIO"))->value());
    conv.open();
    // An insurer without a row gives an empty flag, so the CID is not demanded.
    const QString kca = conv.isEmpty() ? QString() : conv.field(0)->asString().trimmed();
    if (kca == QLatin1String("1") && c->fieldByName(QStringLiteral("A_CID"))->asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Você tem que preencher o CID-10 para esse convênio\rPreenchimento Obrigatório"));
        return;
    }
    // The account's totals follow its lines before the sheet reads them,
    // unless invoiced or audited (or the installation turns it off).
    const QString recalcula = ValorInstalacao(QStringLiteral("chaves"), QStringLiteral("LaudoDiagnoseRecalculaConta")).trimmed().toUpper();
    // A blank setting counts as yes, and so do "S" and "1" in either case of letter; "N" turns the
    // calculation off. FATURA must be 0 and CONFERIDO must not be "S". The right to change is
    // needed because new totals are written to the account.
    if ((recalcula.isEmpty() || recalcula == QLatin1String("S") || recalcula == QLatin1String("1")) && regra::inteiro(c, "FATURA") == 0 &&
        contaPadC("CONFERIDO") != QLatin1String("S") && DireitoNaJanela(janela, "ALTERAR")) {
        Dados()->CalculaTotalCPS();
        // Committed before anything is shown, so the new totals stay even when the user closes the
        // preview without printing.
        SGBD()->TransFatura->commitRetaining();
    }
    contaImpPrepara();
    // FichaQuendavil chooses the insurer's authorisation sheet; other
    // installations print the sheet with signature places.
    if (LeParametro(QStringLiteral("FichaQuendavil")) != QLatin1String("S")) {
        auto* ficha = ui::dialogoProprio<TFicha_CPS5>(janela);
        if (contaImpMostra(janela, ficha->Prepara())) contaImpCarimba(janela);
        return;
    }
    auto* laudo = ui::dialogoProprio<TFicha_CPS1>(janela);
    if (contaImpMostra(janela, laudo->Prepara())) contaImpCarimba(janela);
}

// Opens the expense sheet for the current attendance with the kit set in FichaGastoEMG, then
// brings totals and material list up to date. The refresh runs however the sheet was closed, since
// its result is not looked at.
void LancaFichaGasto(QWidget* janela)
{
    const QString kit = LeParametro(QStringLiteral("FichaGastoEMG")).trimmed();
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
    // Checked before any dataset is touched: an empty or non-numeric setting could not be turned
    // into a kit number for Abre below.
    if (!soDigitos.match(kit).hasMatch()) {
        ui::error(QStringLiteral("O Parametro FichaGastoEMG, deve ser configurado com um codigo de pacote(Kit) padrão para que "
                                 "esse recurso funcione"));
        return;
    }
    TDados* d = Dados();
    DadosAtendimento()->CPS1->checkBrowseMode();
    auto* ficha = ui::dialogoProprio<TFichaGasto>(janela);
    ficha->Abre(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat(), kit.toInt(), regrascadastro::usuarioLogado(*d));
    if (contaImpExecutaGasto())
        contaImpExecutaGasto()(ficha);
    else
        ficha->exec();
    // The recorded quantities are material lines now: the totals and the
    // material list follow them.
    if (auto* recalcula = janela->findChild<QAbstractButton*>(QStringLiteral("SpeedButton30"))) {
        // The list panel is shown just for the click and hidden again when it was not visible
        // before, so the user's view does not change.
        QWidget* lista = janela->findChild<QWidget*>(QStringLiteral("pnListaCPS"));
        const bool visivel = lista && lista->isVisible();
        if (lista) lista->show();
        recalcula->click();
        if (lista && !visivel) lista->hide();
    } else {
        // A window without that button has the totals calculated directly.
        d->CalculaTotalCPS();
    }
    // Closing and opening makes CPS3 run its query again; the sheet's new lines would not show in
    // the rows already loaded.
    DadosConta()->CPS3->close();
    DadosConta()->CPS3->open();
}

// True lets the account menu open. It is false without a stored attendance, a new one still in
// Insert included, and otherwise repeats the answer of the patient's surveys.
bool AbreContaMedica(QWidget* janela)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps || !cps->active() || cps->isEmpty() || cps->state() == db::State::Insert) return false;
    const db::Field* data = cps->fieldByName(QStringLiteral("A_DATAFAT"));
    // The billing date decides which day the surveys are asked for; an attendance not yet billed
    // uses today.
    const QDate dia = data->isNull() ? QDate::currentDate() : data->asDateTime().date();
    return questionario::PerguntaEnquetes(janela, cps->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), dia);
}

// Meant to run once per window, since each call adds the actions and connections again. The window
// is the context of the connections, so they end with it, and runGuarded keeps exceptions from
// escaping into Qt's event loop.
void Liga(TCad_CPS* janela)
{
    if (QMenu* menu = janela->PopAtendimento) {
        QAction* padrao = menu->addAction(QStringLiteral("&1 - Conta Padrão"));
        padrao->setObjectName(QStringLiteral("N1ContaPadro1"));
        QObject::connect(padrao, &QAction::triggered, janela, [janela] { ui::runGuarded([janela] { ContaPadrao(janela, 0); }); });
        QAction* propria = menu->addAction(QStringLiteral("&2 - Somente Cobrança Própria"));
        propria->setObjectName(QStringLiteral("N7ContaSomenteCobranaPrpria1"));
        // The action carries the same 7 that its handler passes to ContaPadrao; a change to one
        // must be made to the other.
        propria->setProperty("Tag", 7);
        QObject::connect(propria, &QAction::triggered, janela, [janela] { ui::runGuarded([janela] { ContaPadrao(janela, 7); }); });
        QAction* rx = menu->addAction(QStringLiteral("&3 - Conta Médica RX"));
        rx->setObjectName(QStringLiteral("N3ContaMdicaRX1"));
        QObject::connect(rx, &QAction::triggered, janela, [janela] { ui::runGuarded([janela] { ContaMedicaRX(janela); }); });
        QAction* laudo = menu->addAction(QStringLiteral("&9 - Laudo de Autor.  p/ Diagnose"));
        laudo->setObjectName(QStringLiteral("N10ContaMedicaII1"));
        QObject::connect(laudo, &QAction::triggered, janela, [janela] { ui::runGuarded([janela] { LaudoAutorizacao(janela); }); });
    }
    // "Conta Médica": the account prints of this window, after the
    // patient's pending opinion surveys; a survey cancelled keeps it closed.
    // The window's own button: the audit frame inside it repeats the name.
    if (auto* conta = janela->controle<QAbstractButton>("BitBtn3"); conta && janela->PopAtendimento) {
        // Its items and checks: Cad_CPSMenusImpressao.cpp.
        auto* pop = new QMenu(janela);
        pop->setObjectName(QStringLiteral("PopConta2"));
        // Finds the actions created above by object name, so a renamed one would silently be left
        // out. The menu shares them and does not take them over: a click runs the same handler
        // from either menu.
        for (const char* nome : {"N1ContaPadro1", "N7ContaSomenteCobranaPrpria1", "N3ContaMdicaRX1", "N10ContaMedicaII1"})
            if (QAction* a = janela->PopAtendimento->findChild<QAction*>(QLatin1String(nome))) pop->addAction(a);
        QObject::connect(conta, &QAbstractButton::clicked, janela, [janela] {
            ui::runGuarded([janela] {
                // The surveys are asked at each click, before the menu appears.
                if (!AbreContaMedica(janela)) return;
                menusimpcps::BitBtn3Click(janela);
            });
        });
    }
    if (auto* gasto = janela->findChild<QAbstractButton*>(QStringLiteral("SpeedButton60")))
        QObject::connect(gasto, &QAbstractButton::clicked, janela, [janela] { ui::runGuarded([janela] { LancaFichaGasto(janela); }); });
}

}  // namespace contaimp
