/*
 * Edits the insurer authorisation requests of one attendance, or a single request picked by
 * number, in one dialog. A header dataset (Solicitacao) is the master of two detail datasets, the
 * procedures (Solicitacao2) and the materials (SolicitaguiaMM); controls write into the fields,
 * and the fields' validators check a code and fill in the columns that depend on it. Abre builds
 * the header's query and attaches those validators after opening, because the fields exist only
 * then. A detail line needs a stored header, so starting one saves the header first through
 * ConfirmarClick. Saving posts the pending lines, then the header, then hands the requester's data
 * to the attendance, inside one transaction unit. The procedures' pictures live in another
 * database and are deleted apart, after the request itself is gone.
 */
#include "authorizations/SolicitaInter.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <exception>
#include <utility>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/xBuscaCIDPac.h"
#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/PrecoMatMed.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaMatMed2.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/SaveOnEntering.h"
#include "authorizations/SolicitaInterTextos.h"
#include "data/ArquivosValores.h"
#include "ui_SolicitaInter.h"

namespace {

// The header's columns the window writes.
const char* const kSolicitaColunas[] = {"CODIGOPAC", "CONVENIO",  "MATRICULA", "A_DATA",   "A_HORA",       "MEDRESP",
                                        "COD_ESP",   "A_CID",     "TIPOGUIA",  "TIPOINTERNACAO", "SUBTIPO", "TIPOURGENCIA",
                                        "DIARIAS",   "TPQUELVARD", "CNPJ",     "HISTORICO", "PROVADIAG",    "OPME",
                                        "CODIGOCPS", "STATUS"};

// Codes accepted as typed: no catalogue row, no check.
const char* const kSolicitaCodigosLivres[] = {"17120000", "17120012", "17120020", "17120039"};

// With no user in the session this gives a null, so the authorship columns are stored as NULL and
// not as user 0.
QVariant solicitaUsuario() { return Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()); }

// Null when the data module does not exist; the list filling and the CID label test for it before
// they query.
db::Database* solicitaBanco() { return SGBD() ? SGBD()->Fatura : nullptr; }
db::Transaction* solicitaTransacao() { return SGBD() ? SGBD()->TransFatura : nullptr; }

// Commits but keeps the transaction going, so the datasets open on it can go on being used.
// Without a data module there is nothing to commit and the call does nothing.
void solicitaGrava()
{
    if (db::Transaction* t = solicitaTransacao()) t->commitRetaining();
}

// The text comes with its blanks, which matters for long texts such as reports and models; whoever
// compares a code or tests for emptiness trims the result first.
QString solicitaTx(db::Query* q, const char* campo) { return db::columnText(q, campo, db::Trim::No); }

// Gives a null for a closed query, an empty one or a column it lacks, so callers can convert
// without checking: the CONVENIO of an empty list reads as 0 through toInt.
QVariant solicitaValor(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

// Every post commits at once and reads the rows again, on the same row.
void solicitaGravaEReabre(db::DataSet& d, const char* chave)
{
    // The order matters: the row is committed first, its key is taken while the row is still
    // current, and only then is the dataset closed and read again. With a null key there is
    // nothing to look for, and the cursor stays where the opening left it.
    solicitaGrava();
    db::Field* f = d.findField(QLatin1String(chave));
    const QVariant valor = f ? f->value() : QVariant();
    d.close();
    d.open();
    if (!valor.isNull()) d.locate(QLatin1String(chave), {valor});
}

// The field is used without a null test, so the dataset must have the column. Columns that may be
// absent go through findField instead.
void solicitaPoe(db::DataSet* d, const char* campo, const QVariant& v) { d->fieldByName(QLatin1String(campo))->setValue(v); }

// Who changed a row last, and when.
void solicitaAlterado(db::DataSet& d)
{
    // Runs as afterEdit, so DATA2 holds the moment the edit began, not the moment of the save. New
    // rows get USER1 and DATA1 from their onNewRecord handlers.
    solicitaPoe(&d, "USER2", solicitaUsuario());
    solicitaPoe(&d, "DATA2", QDateTime::currentDateTime());
}

// A row being inserted counts as being edited; a closed or merely browsed dataset does not.
bool solicitaEditando(const db::DataSet* d) { return d->state() == db::State::Edit || d->state() == db::State::Insert; }

// A statement of its own on the main database, opened with its values bound.
std::unique_ptr<db::Query> solicitaConsulta(const QStringList& sql, const QVariantMap& valores)
{
    // The caller owns the query and gets it already open, on its first row if there is one. Values
    // are bound by name after the SQL is set, since the parameters come from its text.
    auto q = std::make_unique<db::Query>(solicitaBanco(), solicitaTransacao());
    q->setSql(sql);
    for (auto i = valores.cbegin(); i != valores.cend(); ++i) q->setParam(i.key(), i.value());
    q->open();
    return q;
}

// Runs a statement without committing it. The caller either commits afterwards, as
// ExcluirExamesAnterioresClick does, or wraps the call in a transaction unit, as BitBtn1Click
// does.
void solicitaExecuta(const QString& sql, const QVariantMap& valores)
{
    db::Query q(solicitaBanco(), solicitaTransacao());
    q.setSql(sql);
    for (auto i = valores.cbegin(); i != valores.cend(); ++i) q.setParam(i.key(), i.value());
    q.execSQL();
}

// The image bank's pictures of the given owners (another database, its own commit).
void solicitaExcluiImagens(const QStringList& tipos)
{
    TSGBD* s = SGBD();
    // An installation may have no image bank, or one with no database name set; then there is
    // nothing to delete and the request's removal still ends normally.
    if (tipos.isEmpty() || !s || !s->Imagens || s->Imagens->databaseName().isEmpty()) return;
    db::Transaction* t = s->TransImagens;
    try {
        // The owners are deleted one by one but committed together after the last, so a failure
        // halfway leaves the pictures of all of them in place.
        for (const QString& tipo : tipos) {
            db::Query q(s->Imagens, t);
            q.setSql(QStringLiteral("DELETE FROM IMAGENS WHERE TIPO = :TIPO"));
            q.setParam(QStringLiteral("TIPO"), tipo);
            q.execSQL();
        }
        t->commitRetaining();
    } catch (...) {
        t->rollbackRetaining();
        throw;
    }
}

// Fills a list from a query whose rows give a code and a name. The trimmed code is kept as text in
// the item's data, the form in which ligaCombo looks a field's value up; with comCodigo a name
// "PLANO A" with code 12 shows as "PLANO A - 12".
void solicitaPreencheCombo(QComboBox* combo, const QStringList& sql, const char* chave, const char* nome, bool comCodigo)
{
    const QSignalBlocker b(combo);
    combo->clear();
    // The blank first entry stands for no value: ligaCombo falls back on index 0 for an empty
    // field and stores a null when it is chosen. Without a database it is the one entry left.
    combo->addItem(QString(), QVariant());
    if (!solicitaBanco()) return;
    auto q = solicitaConsulta(sql, {});
    for (; !q->eof(); q->next()) {
        const QString codigo = q->fieldByName(QLatin1String(chave))->asString().trimmed();
        const QString texto = q->fieldByName(QLatin1String(nome))->asString().trimmed();
        combo->addItem(comCodigo ? texto + QStringLiteral(" - ") + codigo : texto, codigo);
    }
}

// The same layout for fixed choices: a blank entry at index 0, then each label with its code as
// text in the item's data. The labels hold accented letters, hence the UTF-8 conversion.
void solicitaOpcoes(QComboBox* combo, std::initializer_list<std::pair<const char*, const char*>> opcoes)
{
    combo->addItem(QString(), QVariant());
    for (const auto& [codigo, texto] : opcoes) combo->addItem(QString::fromUtf8(texto), QString::fromLatin1(codigo));
}

}  // namespace

// One window serves all callers. The guarded pointer turns null when the owner is destroyed and
// takes the window with it, so the next call makes a new one; while the window lives, dono is
// ignored and the first owner stays.
TSolicitaInter& SolicitaInter(QWidget* dono)
{
    static QPointer<TSolicitaInter> janela;
    if (!janela) janela = new TSolicitaInter(dono);
    return *janela;
}

// The order of the steps matters: the form must exist before anything touches m_ui, and the
// datasets before ligaControles binds controls to them. No request is read here; that waits for
// showEvent, which calls Abre on each opening.
TSolicitaInter::TSolicitaInter(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TSolicitaInter>())
{
    m_ui->setupUi(this);
    criaDados();
    ligaControles();
    // The parameters of the installation, read once.
    m_limpaHistorico = parametro(QStringLiteral("limpaHistorico"));
    // "S" means the installation does not use the daily count, so the field goes together with its
    // label.
    const bool semDiarias = parametro(QStringLiteral("CtrlAutorizacaoSemDiarias")) == QLatin1String("S");
    m_ui->w_DIARIAS->setVisible(!semDiarias);
    m_ui->LabelDiarias->setVisible(!semDiarias);
    m_solicitaParaExecutante = parametro(QStringLiteral("SolicitaParaExecutante")) == QLatin1String("S");
    m_ui->GrupoExecutante->setVisible(m_solicitaParaExecutante);
    QString porExame = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("laudoporexame")) : QString();
    const QString porExameUsuario =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("laudoporexame")) : QString();
    // Per-exam reports are the default when neither settings file says anything. A "0" in the
    // installation's file turns them off, unless the user's file has "1" or the LaudoPorExameGeral
    // parameter is "S": any one of the three is enough to turn them on.
    if (porExame.isEmpty() && porExameUsuario.isEmpty()) porExame = QStringLiteral("1");
    m_laudoPorExame = porExame == QLatin1String("1") || porExameUsuario == QLatin1String("1") ||
                      parametro(QStringLiteral("LaudoPorExameGeral")) == QLatin1String("S");
    // Stays disabled until tipoMudou knows the type of the request.
    m_ui->w_TIPOINTERNACAO->setEnabled(false);
    ligaImpressao();
    // The installation's pictures of the bar's buttons, when it has them.
    for (const auto& [arquivo, botao] : {std::pair{"menosum.bmp", m_ui->MenosUm}, std::pair{"maisum.bmp", m_ui->MaisUm},
                                         std::pair{"incluir.bmp", m_ui->Incluir}, std::pair{"Gravar.bmp", m_ui->Confirmar},
                                         std::pair{"Cancelar.bmp", m_ui->NaoConfirmar}, std::pair{"print1.bmp", m_ui->BotaoImprimir}})
        PoeFiguraOpcional(botao, QLatin1String(arquivo));
    // The pages scroll inside the dialog on a small screen.
    ui::scrollTabPages(m_ui->PageControl1);
    m_ui->PageControl1->setCurrentIndex(0);
    carregaListas();
}

TSolicitaInter::~TSolicitaInter()
{
    // The datasets go after the controls: their last signals must not reach the window.
    for (db::DataSource* d : findChildren<db::DataSource*>()) d->disconnect(this);
    // Both details point at dsSolicitacao, which this window owns too. Letting go of it here keeps
    // the order in which the children are destroyed from mattering.
    Solicitacao2->setMasterSource(nullptr);
    SolicitaguiaMM->setMasterSource(nullptr);
}

// Trimmed, because the callers compare the whole text with "S".
QString TSolicitaInter::parametro(const QString& nome) { return LeParametro(nome).trimmed(); }

// Builds the datasets with their statements and events but opens none of them. The header has no
// SELECT yet: Abre writes it according to whether one request or an attendance's list is wanted.
void TSolicitaInter::criaDados()
{
    db::Database* banco = solicitaBanco();
    db::Transaction* tr = solicitaTransacao();
    Solicitacao = new db::DataSet(banco, tr, this);
    Solicitacao->setObjectName(QStringLiteral("Solicitacao"));
    QStringList colunas, valores, atribuicoes;
    // One array feeds both statements, so a column added to it is inserted and updated alike. For
    // CODIGOPAC the three lists receive "CODIGOPAC", ":CODIGOPAC" and "CODIGOPAC = :CODIGOPAC".
    // Columns joined from the patient, such as A_NOME and SEXO, stay out of it because they are
    // shown here but belong to another table.
    for (const char* c : kSolicitaColunas) {
        colunas << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        atribuicoes << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    }
    Solicitacao->setInsertSql(QStringLiteral("INSERT INTO SOLICITAGUIA (%1, USER1, DATA1) VALUES (%2, :USER1, :DATA1)")
                                  .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // USER1 and DATA1 are absent from the update, so who created the request survives later edits.
    // The WHERE uses the number the row had before the edit.
    Solicitacao->setModifySql(QStringLiteral("UPDATE SOLICITAGUIA SET %1, USER2 = :USER2, DATA2 = :DATA2 WHERE NUMERO = :OLD_NUMERO")
                                  .arg(atribuicoes.join(QStringLiteral(", "))));
    Solicitacao->setDeleteSql(QStringLiteral("DELETE FROM SOLICITAGUIA WHERE NUMERO = :OLD_NUMERO"));
    Solicitacao->keyFields = QStringLiteral("NUMERO");
    // The number comes from the server's generator; the one shown while typing is a forecast.
    Solicitacao->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_SOLICITAGUIA"), 1,
                                   db::DataSet::GeneratorField::Apply::OnServer};
    Solicitacao->onNewRecord = [this](db::DataSet& s) { novaSolicitacao(s); };
    // Starting a new header closes the detail datasets, so a line still being typed under the
    // current request is posted first.
    Solicitacao->beforeInsert = [this](db::DataSet&) { gravaLinhasPendentes(); };
    Solicitacao->afterEdit = solicitaAlterado;
    Solicitacao->afterPost = [this](db::DataSet& s) { depoisGravar(s); };
    Solicitacao->afterDelete = [](db::DataSet&) { solicitaGrava(); };
    dsSolicitacao = new db::DataSource(Solicitacao, this);

    Solicitacao2 = new db::DataSet(banco, tr, this);
    Solicitacao2->setObjectName(QStringLiteral("Solicitacao2"));
    // CONVENIO and NUMERO are taken from the header row through the master source. PRECISAAUT
    // tells whether the code falls in an insurer range marked "S": with a range from 10000000 to
    // 19999999, code 17120000 gives "S", and a code in no range gives "N". The casts compare the
    // codes as numbers, since as text "9" would come after "10".
    Solicitacao2->setSql(QStringList{
        QStringLiteral("SELECT S2.*, SV.A_NOME, SV.A_TIPO,"),
        QStringLiteral("  CASE WHEN (SELECT FIRST 1 SC.AUTORIZA FROM SERVCONVENIO SC WHERE SC.CONVENIO = :CONVENIO"),
        QStringLiteral("    AND CAST(SC.CODIGOAMB1 AS BIGINT) <= CAST(S2.CODIGOAMB AS BIGINT)"),
        QStringLiteral("    AND CAST(SC.CODIGOAMB2 AS BIGINT) >= CAST(S2.CODIGOAMB AS BIGINT)) = 'S' THEN 'S' ELSE 'N' END AS PRECISAAUT"),
        QStringLiteral("FROM SOLICITAGUIA2 S2"), QStringLiteral("LEFT JOIN SERVICOS SV ON (SV.CODIGOSERV = S2.CODIGOSERV)"),
        QStringLiteral("WHERE S2.CODIGOCPS2 = :NUMERO"), QStringLiteral("ORDER BY S2.INDICE")});
    Solicitacao2->setInsertSql(
        QStringLiteral("INSERT INTO SOLICITAGUIA2 (CODIGOCPS2, CODIGOAMB, CODIGOSERV, PROCEDIMENTO, QUANTIDADE, VALOR, STATUS, DESATIVAR, "
                       "USER1, DATA1) VALUES (:CODIGOCPS2, :CODIGOAMB, :CODIGOSERV, :PROCEDIMENTO, :QUANTIDADE, :VALOR, :STATUS, "
                       ":DESATIVAR, :USER1, :DATA1)"));
    // STATUS and DESATIVAR are written on insert but left out here, so correcting a line does not
    // touch the state it has reached since.
    Solicitacao2->setModifySql(
        QStringLiteral("UPDATE SOLICITAGUIA2 SET CODIGOAMB = :CODIGOAMB, CODIGOSERV = :CODIGOSERV, PROCEDIMENTO = :PROCEDIMENTO, "
                       "QUANTIDADE = :QUANTIDADE, VALOR = :VALOR, USER2 = :USER2, DATA2 = :DATA2 WHERE INDICE = :OLD_INDICE"));
    Solicitacao2->setDeleteSql(QStringLiteral("DELETE FROM SOLICITAGUIA2 WHERE INDICE = :OLD_INDICE"));
    Solicitacao2->keyFields = QStringLiteral("INDICE");
    Solicitacao2->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_SOLICITAGUIA2"), 1,
                                    db::DataSet::GeneratorField::Apply::OnServer};
    ligaLinhas(Solicitacao2, "CODIGOCPS2");
    // Chained after ligaLinhas on purpose: that method assigns onNewRecord outright and would wipe
    // out a handler set earlier. The two defaults are added to the ones it gives each line.
    db::chain(Solicitacao2->onNewRecord, [](db::DataSet& d) {
        solicitaPoe(&d, "STATUS", 0);
        solicitaPoe(&d, "DESATIVAR", QStringLiteral("0"));
    });

    SolicitaguiaMM = new db::DataSet(banco, tr, this);
    SolicitaguiaMM->setObjectName(QStringLiteral("SolicitaguiaMM"));
    // A_NOME is joined for display; validaMaterial fills it while a line is being typed, and the
    // statements below do not write it.
    SolicitaguiaMM->setSql(QStringList{QStringLiteral("SELECT MM.*, M.A_NOME FROM SOLICITAGUIAMM MM"),
                                       QStringLiteral("LEFT JOIN MATMED M ON (M.CODIGOMM = MM.CODIGOMM)"),
                                       QStringLiteral("WHERE MM.SOLICITAGUIA = :NUMERO"), QStringLiteral("ORDER BY MM.INDICE")});
    SolicitaguiaMM->setInsertSql(QStringLiteral("INSERT INTO SOLICITAGUIAMM (SOLICITAGUIA, CODIGOMM, QUANTIDADE, VALOR, USER1, DATA1) "
                                                "VALUES (:SOLICITAGUIA, :CODIGOMM, :QUANTIDADE, :VALOR, :USER1, :DATA1)"));
    SolicitaguiaMM->setModifySql(QStringLiteral("UPDATE SOLICITAGUIAMM SET CODIGOMM = :CODIGOMM, QUANTIDADE = :QUANTIDADE, VALOR = :VALOR, "
                                                "USER2 = :USER2, DATA2 = :DATA2 WHERE INDICE = :OLD_INDICE AND SOLICITAGUIA = :OLD_SOLICITAGUIA"));
    SolicitaguiaMM->setDeleteSql(QStringLiteral("DELETE FROM SOLICITAGUIAMM WHERE INDICE = :OLD_INDICE AND SOLICITAGUIA = :OLD_SOLICITAGUIA"));
    // The line is identified by its index together with its request, the same pair the update and
    // the delete use in their WHERE.
    SolicitaguiaMM->keyFields = QStringLiteral("INDICE;SOLICITAGUIA");
    SolicitaguiaMM->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_SOLICITAGUIAMM"), 1,
                                      db::DataSet::GeneratorField::Apply::OnServer};
    ligaLinhas(SolicitaguiaMM, "SOLICITAGUIA");

    // The patient's exam reports and the text of each.
    LCPS1 = new db::DataSet(banco, tr, this);
    LCPS1->setObjectName(QStringLiteral("LCPS1"));
    // Newest report first, all of the patient's and not just those of one attendance. CODIGOPAC is
    // bound by abreLaudos.
    LCPS1->setSql(QStringList{QStringLiteral("SELECT L.CODIGOCPS, L.NUMEROORIGEM, L.SOLICITAINTER, L.A_DATAFAT, L.A_CID, C.DESCR, L.LAUDO"),
                              QStringLiteral("FROM CPSLAUDO1 L LEFT JOIN CID C ON (C.CID10 = L.A_CID)"),
                              QStringLiteral("WHERE L.CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY L.CODIGOCPS DESC")});
    // The link to a request is the one column this window writes in a report; the text and the
    // diagnosis are read-only here.
    LCPS1->setModifySql(QStringLiteral("UPDATE CPSLAUDO1 SET SOLICITAINTER = :SOLICITAINTER WHERE CODIGOCPS = :OLD_CODIGOCPS"));
    LCPS1->keyFields = QStringLiteral("CODIGOCPS");
    LCPS1->afterPost = [](db::DataSet& d) { solicitaGravaEReabre(d, "CODIGOCPS"); };
    LCPS2 = new db::Query(banco, tr, this);
    // A report can hold several texts, one per row, read in the order of INDICE and joined when
    // the report is shown.
    LCPS2->setSql(QStringList{QStringLiteral("SELECT L2.INDICE, L2.LAUDO FROM CPSLAUDO2 L2"), QStringLiteral("WHERE L2.CODIGOCPS2 = :CODIGOCPS"),
                              QStringLiteral("ORDER BY L2.INDICE")});

    TabReceita = new db::Query(banco, tr, this);
    // Brings the models of the given doctor plus the shared ones, whose A_MEDICOS is 0 or null.
    TabReceita->setSql(QStringList{QStringLiteral("SELECT CODIGO, TITULO, DESCRICAO FROM RECEITA"),
                                   QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS OR A_MEDICOS = 0 OR A_MEDICOS IS NULL"),
                                   QStringLiteral("ORDER BY TITULO")});
    MedicoSolicitante = new db::Query(banco, tr, this);
    // Kept open while the window is shown: depoisGravar finds the requesting doctor in it by
    // CREMEB to get the cpf.
    MedicoSolicitante->setSql(QStringList{QStringLiteral("select INDICE, NOME, CREMEB, cpf from MedicoSolicitante"), QStringLiteral("ORDER BY NOME")});
}

// Gives both detail datasets the same behaviour. dono names the column that holds the request's
// number; the pointer is kept by the handler below, so it must outlive the dataset, as the
// literals passed to it do.
void TSolicitaInter::ligaLinhas(db::DataSet* d, const char* dono)
{
    // The rows of the request on the window: their owner, quantity 1 and
    // authorship when new, each post and delete committed.
    d->setMasterSource(dsSolicitacao);
    d->onNewRecord = [this, dono](db::DataSet& linha) {
        solicitaPoe(&linha, dono, solicitaValor(Solicitacao, "NUMERO"));
        solicitaPoe(&linha, "QUANTIDADE", 1);
        solicitaPoe(&linha, "USER1", solicitaUsuario());
        solicitaPoe(&linha, "DATA1", QDateTime::currentDateTime());
    };
    d->afterEdit = solicitaAlterado;
    // Items belong to a stored request: a header being typed is saved first.
    d->beforeInsert = [this](db::DataSet&) {
        // ConfirmarClick can fail, and its exception then stops the insert as well. After it the
        // header is stored and read again, so the new line takes the request's real number and not
        // the forecast one.
        if (solicitaEditando(Solicitacao)) ConfirmarClick();
        // With no request at all there is no owner for the line, and the insert is given up.
        if (!Solicitacao->active() || Solicitacao->isEmpty()) db::abort();
    };
    d->afterPost = [this](db::DataSet& linha) {
        // While a kit is being entered its lines are not committed or read again one at a time;
        // otherwise each post stores the line and stays on it.
        if (!m_lancandoKit) solicitaGravaEReabre(linha, "INDICE");
    };
    d->afterDelete = [](db::DataSet&) { solicitaGrava(); };
}

// The last argument says whether the code is shown beside the name. The doctors' list is keyed by
// CREMEB, so the header's MEDRESP holds that registration number, whereas the attendance's MEDRESP
// is an internal code that novaSolicitacao has to translate.
void TSolicitaInter::carregaListas()
{
    solicitaPreencheCombo(m_ui->w_CONVENIO, {QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY A_NOME")}, "CONVENIO", "A_NOME", true);
    solicitaPreencheCombo(m_ui->w_MEDRESP, {QStringLiteral("SELECT CREMEB, NOME FROM MEDICOSOLICITANTE WHERE CREMEB IS NOT NULL ORDER BY NOME")},
                          "CREMEB", "NOME", true);
    solicitaPreencheCombo(m_ui->w_COD_ESP, {QStringLiteral("SELECT CODESP, NOME FROM ESPECIALIDADE WHERE CODESP IS NOT NULL ORDER BY NOME")},
                          "CODESP", "NOME", true);
    solicitaPreencheCombo(m_ui->w_CNPJ, {QStringLiteral("SELECT CNPJ, NOME FROM SOLICITANTE WHERE CNPJ IS NOT NULL ORDER BY NOME")}, "CNPJ",
                          "NOME", true);
    solicitaPreencheCombo(m_ui->w_TPQUELVARD, {QStringLiteral("SELECT CODIGO, DESCRICAO FROM TISS110 ORDER BY DESCRICAO")}, "CODIGO",
                          "DESCRICAO", false);
}

// Ties a list to a header field in both directions. mostra copies the field to the list when the
// record, the state or that field changes; the activated signal copies the user's choice to the
// field. Since activated fires for the user's choices and not for setCurrentIndex, the two do not
// chase each other.
void TSolicitaInter::ligaCombo(QComboBox* combo, const QString& campo)
{
    // A message naming the field calls it by this list's label.
    ui::markFieldControl(combo, dsSolicitacao, campo);
    const auto mostra = [this, combo, campo] {
        const QSignalBlocker b(combo);
        db::Field* f = Solicitacao->active() && !Solicitacao->isEmpty() ? Solicitacao->findField(campo) : nullptr;
        const QString v = f ? f->asString().trimmed() : QString();
        // Codes are compared as trimmed text. A field with no value may find no entry and give -1,
        // which the last step turns into the blank entry at 0.
        int i = combo->findData(v);
        if (i < 0 && !v.isEmpty()) {
            // A value the list lacks still shows.
            combo->addItem(v, v);
            i = combo->count() - 1;
        }
        combo->setCurrentIndex(qMax(i, 0));
    };
    connect(dsSolicitacao, &db::DataSource::recordChanged, combo, mostra);
    connect(dsSolicitacao, &db::DataSource::stateChanged, combo, mostra);
    // The signal comes for changes in whatever field, so the name is checked before the list is
    // set again.
    connect(dsSolicitacao, &db::DataSource::fieldChanged, combo, [mostra, campo](db::Field* f) {
        if (f && f->fieldName().compare(campo, Qt::CaseInsensitive) == 0) mostra();
    });
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, combo, campo, mostra](int i) {
        ui::runGuarded([this, combo, campo, i] {
            if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
            // The header must be in edit before a field can take a value; a request just being
            // inserted stays in insert.
            editaCabecalho();
            const QString v = combo->itemData(i).toString();
            // The blank entry is stored as a null, not as an empty text.
            Solicitacao->fieldByName(campo)->setValue(v.isEmpty() ? QVariant() : QVariant(v));
        });
        // Runs even when the change was refused: the list then goes back to the value the record
        // really has.
        mostra();
    });
}

// Connects the whole form to the datasets. Several steps depend on their order: the lists are tied
// before the extra handlers of the type, and the record window is made once the header's data
// source exists.
void TSolicitaInter::ligaControles()
{
    const auto liga = [this](ui::DBEdit* e, const char* campo) {
        e->setDataSource(dsSolicitacao);
        e->setDataField(QLatin1String(campo));
    };
    liga(m_ui->w_NUMERO, "NUMERO");
    liga(m_ui->w_A_DATA, "A_DATA");
    liga(m_ui->w_CODIGOPAC, "CODIGOPAC");
    liga(m_ui->w_A_NOME, "A_NOME");
    liga(m_ui->w_MATRICULA, "MATRICULA");
    liga(m_ui->w_DIARIAS, "DIARIAS");
    liga(m_ui->w_A_CID, "A_CID");
    // The patient's name is repeated on the OPME and reports pages from the same header field, so
    // it follows the record without code of its own.
    liga(m_ui->PacienteOPME, "A_NOME");
    liga(m_ui->PacienteLaudos, "A_NOME");
    m_ui->w_A_DATA->setEditMask(QStringLiteral("!99/99/9900;1;_"));
    m_ui->w_A_CID->setEditMask(QStringLiteral(">L099;0;_"));
    for (ui::DBRichEdit* r : {m_ui->w_HISTORICO, m_ui->w_PROVADIAG, m_ui->w_OPME}) {
        // These three fields hold plain text, which is why a model is stripped by plainTextOf
        // before it goes into OPME.
        r->setPlainField(true);
        r->setDataSource(dsSolicitacao);
    }
    m_ui->w_HISTORICO->setDataField(QStringLiteral("HISTORICO"));
    m_ui->w_PROVADIAG->setDataField(QStringLiteral("PROVADIAG"));
    m_ui->w_OPME->setDataField(QStringLiteral("OPME"));

    // The first value of each pair is what the column stores. Labels can be reworded freely, but
    // the codes are tested elsewhere: "1" and "3" of the type in tipoMudou, "U" of the subtype for
    // the urgency degree.
    solicitaOpcoes(m_ui->w_TIPOGUIA, {{"1", "Internação"}, {"2", "Prorrogação"}, {"3", "Exames Especializado"}, {"4", "Terapias"},
                                      {"5", "Consulta c/ Especialista"}});
    solicitaOpcoes(m_ui->w_TIPOINTERNACAO,
                   {{"1", "Médica"}, {"2", "Cirurgica"}, {"3", "Obstetricia"}, {"4", "Pediatrica"}, {"5", "Psiquiatrica"}});
    solicitaOpcoes(m_ui->w_SUBTIPO, {{"E", "Eletivo"}, {"U", "Urgência"}});
    solicitaOpcoes(m_ui->w_TIPOURGENCIA,
                   {{"E", "Extrema Urgência (Imediato)"}, {"X", "Emergência (até 2 horas)"}, {"U", "Urgência (até 6 horas)"}});
    for (auto [combo, campo] : {std::pair{m_ui->w_CONVENIO, "CONVENIO"}, std::pair{m_ui->w_MEDRESP, "MEDRESP"},
                                std::pair{m_ui->w_COD_ESP, "COD_ESP"}, std::pair{m_ui->w_CNPJ, "CNPJ"},
                                std::pair{m_ui->w_TIPOGUIA, "TIPOGUIA"}, std::pair{m_ui->w_TIPOINTERNACAO, "TIPOINTERNACAO"},
                                std::pair{m_ui->w_SUBTIPO, "SUBTIPO"}, std::pair{m_ui->w_TIPOURGENCIA, "TIPOURGENCIA"},
                                std::pair{m_ui->w_TPQUELVARD, "TPQUELVARD"}})
        ligaCombo(combo, QLatin1String(campo));
    // Connected after ligaCombo, and Qt calls slots in the order of connection, so the field
    // already holds the new type when tipoMudou reads it.
    connect(m_ui->w_TIPOGUIA, qOverload<int>(&QComboBox::activated), this, [this] { ui::runGuarded([this] { tipoMudou(true); }); });
    connect(m_ui->w_SUBTIPO, qOverload<int>(&QComboBox::activated), this,
            [this] { m_ui->w_TIPOURGENCIA->setVisible(m_ui->w_SUBTIPO->currentData().toString() == QLatin1String("U")); });
    // Moving to another record passes false, which adjusts the controls but writes nothing: merely
    // looking at a request must not put it in edit.
    connect(dsSolicitacao, &db::DataSource::recordChanged, this, [this] {
        tipoMudou(false);
        mostraCid();
    });

    // The procedures and the materials, edited in place.
    auto* dsItens = new db::DataSource(Solicitacao2, this);
    m_ui->GridProcedimentos->setDataSource(dsItens);
    QList<ui::GridColumn> colunas{{QStringLiteral("CODIGOAMB"), QStringLiteral("Cod. AMB"), 90},
                                  {QStringLiteral("PROCEDIMENTO"), QStringLiteral("Procedimento"), 300},
                                  {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 60},
                                  {QStringLiteral("PRECISAAUT"), QStringLiteral("Precisa Aut."), 80}};
    // The constructor sets m_solicitaParaExecutante after this method has run, so the parameter is
    // read here as well to decide on the value column.
    if (m_solicitaParaExecutante || parametro(QStringLiteral("SolicitaParaExecutante")) == QLatin1String("S"))
        colunas << ui::GridColumn{QStringLiteral("VALOR"), QStringLiteral("Valor"), 80};
    m_ui->GridProcedimentos->setColumns(colunas);
    m_ui->GridProcedimentos->setEditable(true);
    ui::GridEditor busca;
    busca.lookup = true;
    m_ui->GridProcedimentos->setFieldEditor(QStringLiteral("CODIGOAMB"), busca);
    // These three are results: the name is filled in by the code's validation and PRECISAAUT is
    // computed by the query, so the user changes the code and not them.
    for (const char* c : {"PROCEDIMENTO", "PRECISAAUT", "VALOR"}) m_ui->GridProcedimentos->setFieldReadOnly(QLatin1String(c), true);
    m_ui->GridProcedimentos->onLookup = [this](db::Field* f, int, const QString&) {
        if (!f || f->fieldName() != QLatin1String("CODIGOAMB")) return;
        const QString atual = solicitaTx(Solicitacao2, "CODIGOAMB").trimmed();
        QString codigo;
        // When the escolheProcedimento function is set it takes the place of the search window;
        // the other searches of this form have a similar function. An empty answer from either
        // means nothing was chosen and leaves the line as it was.
        if (escolheProcedimento) codigo = escolheProcedimento(atual);
        else if (TConsulta* c = Consulta(); c && c->ShowProcedimento() == TConsulta::Escolheu) codigo = c->texto(QStringLiteral("CodigoAmb"));
        if (codigo.trimmed().isEmpty()) return;
        if (!solicitaEditando(Solicitacao2)) Solicitacao2->edit();
        // A code of the 25 group is requested by the ten.
        if (codigo >= QLatin1String("25000000") && codigo <= QLatin1String("25999999")) solicitaPoe(Solicitacao2, "QUANTIDADE", 10);
        // Assigning the code runs validaProcedimento, which fills in the service and its name or
        // aborts. The quantity was set before it: a code such as 25010019 falls between the two
        // limits as text and starts with 10.
        solicitaPoe(Solicitacao2, "CODIGOAMB", codigo.trimmed());
    };
    auto* dsMM = new db::DataSource(SolicitaguiaMM, this);
    m_ui->GridMateriais->setDataSource(dsMM);
    m_ui->GridMateriais->setColumns({{QStringLiteral("CODIGOMM"), QStringLiteral("Código"), 80},
                                     {QStringLiteral("A_NOME"), QStringLiteral("Material"), 240},
                                     {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 60},
                                     {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80}});
    m_ui->GridMateriais->setEditable(true);
    // Material codes are whole numbers, so this column's editor takes no letters.
    busca.letters = false;
    m_ui->GridMateriais->setFieldEditor(QStringLiteral("CODIGOMM"), busca);
    for (const char* c : {"A_NOME", "VALOR"}) m_ui->GridMateriais->setFieldReadOnly(QLatin1String(c), true);
    m_ui->GridMateriais->onLookup = [this](db::Field* f, int, const QString&) {
        if (!f || f->fieldName() != QLatin1String("CODIGOMM")) return;
        const int atual = solicitaValor(SolicitaguiaMM, "CODIGOMM").toInt();
        int codigo = 0;
        if (escolheMaterial) codigo = escolheMaterial(atual);
        else if (TConsultaMatMed2* c = ConsultaMatMed2(this); c->ShowMatMed() == 1) codigo = c->CodigoMM();
        // Zero is what is left when the search ends without a choice, so it cannot be taken for a
        // code.
        if (codigo <= 0) return;
        if (!solicitaEditando(SolicitaguiaMM)) SolicitaguiaMM->edit();
        // The assignment runs validaMaterial, attached by abreMateriais when the page is shown,
        // which brings the price and the name.
        solicitaPoe(SolicitaguiaMM, "CODIGOMM", codigo);
    };
    auto* dsModelos = new db::DataSource(TabReceita, this);
    m_ui->GridModelos->setDataSource(dsModelos);
    m_ui->GridModelos->setColumns({{QStringLiteral("TITULO"), QStringLiteral("Modelos de Impressos"), 220}});
    auto* dsLaudos = new db::DataSource(LCPS1, this);
    // Typing in the reports' grid does not start an edit. The link is changed by a double click,
    // through GridLaudosDblClick.
    dsLaudos->autoEdit = false;
    m_ui->GridLaudos->setDataSource(dsLaudos);
    m_ui->GridLaudos->setColumns({{QStringLiteral("CODIGOCPS"), QStringLiteral("Laudo nº"), 70},
                                  {QStringLiteral("NUMEROORIGEM"), QStringLiteral("Atendimento"), 80},
                                  {QStringLiteral("SOLICITAINTER"), QStringLiteral("Solicitação"), 80},
                                  {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 90},
                                  {QStringLiteral("A_CID"), QStringLiteral("Cid"), 50},
                                  {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 240}});
    connect(dsLaudos, &db::DataSource::recordChanged, this, [this] {
        ui::runGuarded([this] {
            // The text of the per-exam reports, or of the report itself.
            QString texto;
            if (LCPS1->active() && !LCPS1->isEmpty()) {
                if (m_laudoPorExame) {
                    // The query must be closed to take the new report's number and read its texts.
                    // They are turned into plain text and separated by a blank line.
                    LCPS2->close();
                    LCPS2->setParam(QStringLiteral("CODIGOCPS"), solicitaValor(LCPS1, "CODIGOCPS"));
                    LCPS2->open();
                    QStringList partes;
                    for (; !LCPS2->eof(); LCPS2->next()) partes << text::plainTextOf(LCPS2->fieldByName(QStringLiteral("LAUDO"))->asString());
                    texto = partes.join(QStringLiteral("\n\n"));
                } else {
                    texto = text::plainTextOf(solicitaTx(LCPS1, "LAUDO"));
                }
            }
            m_ui->TextoLaudo->setPlainText(texto);
        });
    });

    // The attached pictures.
    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->TabImagens->layout()->addWidget(BancoImagens1);

    estado = new ui::RecordWindow(this, dsSolicitacao);
    // Only the insert button is handed over. Saving, cancelling, deleting and moving have handlers
    // of their own below, because they must also deal with the detail lines.
    estado->setButtons(m_ui->Incluir, nullptr, nullptr, nullptr, nullptr);
    LigaDireitos(*estado);
    estado->setStatusLabel(m_ui->Estado);
    estado->setAuditButton(m_ui->Auditoria, [this] { AuditoriaClick(); });
    // Moving and deleting are allowed only while nothing is being typed, saving and cancelling
    // only while something is. Deleting also needs a record to delete. It runs on each change of
    // state or record, and once at the end to set the first state.
    const auto atualizaBarra = [this] {
        const bool navegando = !solicitaEditando(Solicitacao);
        m_ui->MenosUm->setEnabled(navegando);
        m_ui->MaisUm->setEnabled(navegando);
        m_ui->Confirmar->setEnabled(!navegando);
        m_ui->NaoConfirmar->setEnabled(!navegando);
        m_ui->BitBtn1->setEnabled(navegando && Solicitacao->active() && !Solicitacao->isEmpty());
    };
    connect(dsSolicitacao, &db::DataSource::stateChanged, this, atualizaBarra);
    // A request being typed has no procedures or materials yet: its grids
    // show nothing of the request shown before it until it is stored.
    connect(dsSolicitacao, &db::DataSource::stateChanged, this, [this] {
        if (Solicitacao->state() == db::State::Insert) {
            // A pending line is cancelled before its dataset is closed, so that closing finds
            // nothing half written.
            if (solicitaEditando(Solicitacao2)) Solicitacao2->cancel();
            if (solicitaEditando(SolicitaguiaMM)) SolicitaguiaMM->cancel();
            Solicitacao2->close();
            SolicitaguiaMM->close();
        } else if (Solicitacao->state() == db::State::Browse && Solicitacao->active() && !Solicitacao2->active()) {
            ui::runGuarded([this] {
                // Back in browse, after a save or a cancel, the lines of the current request are
                // read again. The materials are opened only if their page is in front; otherwise
                // paginaMudou opens them when the user gets there.
                Solicitacao2->open();
                if (m_ui->PageControl1->currentWidget() == m_ui->TabOPME) abreMateriais();
            });
        }
    });
    connect(dsSolicitacao, &db::DataSource::recordChanged, this, atualizaBarra);
    atualizaBarra();

    // Only the focus is set here, so that typing starts at the patient; the button itself was
    // given to estado above.
    connect(m_ui->Incluir, &QPushButton::clicked, this, [this] { m_ui->w_CODIGOPAC->setFocus(); });
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, [this] { fecha(); });
    // Moving the header makes the details follow it, so a line being typed is posted under its own
    // request before the move. The next button does the same.
    connect(m_ui->MenosUm, &QPushButton::clicked, this, ui::guarded([this] {
                gravaLinhasPendentes();
                if (Solicitacao->active()) Solicitacao->prior();
            }));
    connect(m_ui->MaisUm, &QPushButton::clicked, this, ui::guarded([this] {
                gravaLinhasPendentes();
                if (Solicitacao->active()) Solicitacao->next();
            }));
    connect(m_ui->ImportarHistorico, &QPushButton::clicked, this, ui::guarded([this] { ImportarHistoricoClick(); }));
    connect(m_ui->SelecionaKit, &QPushButton::clicked, this, ui::guarded([this] { SelecionaKitClick(); }));
    connect(m_ui->SelecionaKitMM, &QPushButton::clicked, this, ui::guarded([this] { SelecionaKitMMClick(); }));
    connect(m_ui->BotaoPlanservExterna, &QPushButton::clicked, this, ui::guarded([this] { PlanservExternaClick(); }));
    connect(m_ui->PuxarExames, &QPushButton::clicked, this, ui::guarded([this] { PuxarExamesClick(); }));
    connect(m_ui->ExcluirExamesAnteriores, &QPushButton::clicked, this, ui::guarded([this] { ExcluirExamesAnterioresClick(); }));
    connect(m_ui->GridLaudos, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { GridLaudosDblClick(); }));
    connect(m_ui->GridModelos, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { GridModelosDblClick(); }));
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { paginaMudou(); }));
    connect(m_ui->BuscaCID, &QPushButton::clicked, this, ui::guarded([this] {
                if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
                editaCabecalho();
                QString cid;
                if (escolheCid) cid = escolheCid();
                else if (TConsulta* c = Consulta(); c && c->ShowCid10() == TConsulta::Escolheu) cid = c->CID10();
                // Assigning the code runs validaCid, which refuses one that is not registered or
                // does not suit the patient's sex.
                if (!cid.trimmed().isEmpty()) solicitaPoe(Solicitacao, "A_CID", cid.trimmed());
            }));
    connect(m_ui->BuscaCIDPaciente, &QPushButton::clicked, this, ui::guarded([this] {
                if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
                QString cid;
                if (escolheCidPaciente) {
                    cid = escolheCidPaciente();
                } else {
                    TListaCIDPac lista(this);
                    if (lista.exec() == QDialog::Accepted) cid = lista.cid();
                }
                if (cid.trimmed().isEmpty()) return;
                // The edit starts only after a code was chosen, so leaving the list without one
                // does not touch the request.
                editaCabecalho();
                solicitaPoe(Solicitacao, "A_CID", cid.trimmed());
            }));
    connect(m_ui->BuscaMedico, &QPushButton::clicked, this, ui::guarded([this] {
                if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
                QString crm;
                if (escolheMedico) crm = escolheMedico();
                else if (TConsulta* c = Consulta(); c && c->ShowMedicoSol() == TConsulta::Escolheu) crm = c->MedicoSol();
                if (crm.trimmed().isEmpty()) return;
                editaCabecalho();
                // The search returns the doctor's registration number, the same key the doctors'
                // list stores.
                solicitaPoe(Solicitacao, "MEDRESP", crm.trimmed());
            }));
    // F1 in the patient code: the patient list.
    m_ui->w_CODIGOPAC->installEventFilter(this);
    // Entering the procedures saves the header being typed.
    ui::saveHeaderOnEntering({m_ui->GridProcedimentos}, dsSolicitacao, [this] { return solicitaEditando(Solicitacao); },
                             [this] { ConfirmarClick(); });
}

void TSolicitaInter::editaCabecalho()
{
    // From browse only: a header being inserted or already edited is left in its state, so callers
    // can use this before each change without checking.
    if (Solicitacao->state() == db::State::Browse) Solicitacao->edit();
}

void TSolicitaInter::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The reload runs on each opening, never over an edit in progress.
    if (!solicitaEditando(Solicitacao)) ui::runGuarded([this] { Abre(); });
}

void TSolicitaInter::reject()
{
    // Esc cancels what is being typed ("Cancelar-ESC"); without an edit it closes.
    if (solicitaEditando(Solicitacao)) {
        ui::runGuarded([this] { NaoConfirmarClick(); });
        return;
    }
    fecha();
}

void TSolicitaInter::closeEvent(QCloseEvent* e)
{
    // A false result means the user stays, and the window with it; ignoring the event is what
    // keeps Qt from closing it.
    if (!ui::leaveRecordOnClose(Solicitacao, [this] { ConfirmarClick(); })) {
        e->ignore();
        return;
    }
    // Nothing is being written any more: the dialog's close goes through
    // reject, which closes.
    QDialog::closeEvent(e);
}

// Cancels the header first and then the lines, and closes the details before the master they
// follow. It is the common end of Esc, the close button and the window's own close.
void TSolicitaInter::fecha()
{
    // Closing is always allowed: an edit in progress is dropped.
    if (solicitaEditando(Solicitacao)) Solicitacao->cancel();
    if (solicitaEditando(Solicitacao2)) Solicitacao2->cancel();
    if (solicitaEditando(SolicitaguiaMM)) SolicitaguiaMM->cancel();
    Solicitacao2->close();
    SolicitaguiaMM->close();
    Solicitacao->close();
    // done is called directly because reject would come back to this method.
    QDialog::done(QDialog::Rejected);
}

bool TSolicitaInter::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_ui->w_CODIGOPAC && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] {
            if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
            int codigo = 0;
            // Zero means the search gave no patient, and the request is then not put in edit.
            if (escolhePaciente) codigo = escolhePaciente();
            else if (TConsulta* c = Consulta(); c && c->ShowPaciente() == TConsulta::Escolheu) codigo = int(c->CodigoPacNo());
            if (codigo <= 0) return;
            editaCabecalho();
            // Setting the code runs validaPaciente and then pacienteMudou, which brings the name,
            // sex, birth date and membership number.
            solicitaPoe(Solicitacao, "CODIGOPAC", codigo);
        });
        // The key is consumed whether or not a patient was chosen, so F1 in this field does
        // nothing else.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Reads everything again for the current choice, with the details closed before the header
// changes. It ends on the newest request, or on a new one being typed when the list is empty.
void TSolicitaInter::Abre()
{
    m_ui->PageControl1->setCurrentIndex(0);
    MedicoSolicitante->close();
    MedicoSolicitante->open();
    Solicitacao2->close();
    SolicitaguiaMM->close();
    Solicitacao->close();
    QStringList sql{QStringLiteral("SELECT S.*, P.A_NOME, P.MATRICULA AS PAC_MATRICULA, P.CONVENIO AS PAC_CONVENIO, P.NASC, P.SEXO"),
                    QStringLiteral("FROM SOLICITAGUIA S"), QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = S.CODIGOPAC)")};
    // A number in Solicita opens that request alone. With 0 the list holds the requests of the
    // current attendance; when there is no attendance the code is 0 too.
    if (Solicita != 0) {
        sql << QStringLiteral("WHERE S.NUMERO = :NUMERO");
        Solicitacao->setSql(sql << QStringLiteral("ORDER BY S.NUMERO"));
        Solicitacao->setParam(QStringLiteral("NUMERO"), Solicita);
    } else {
        sql << QStringLiteral("WHERE S.CODIGOCPS = :CODIGOCPS");
        Solicitacao->setSql(sql << QStringLiteral("ORDER BY S.NUMERO"));
        Solicitacao->setParam(QStringLiteral("CODIGOCPS"), solicitaValor(DadosAtendimento()->CPS1, "CODIGOCPS").toInt());
    }
    Solicitacao->open();
    // The required marks and labels are put on fields, which exist once the dataset is open.
    // findField lets a missing column be passed over.
    for (auto [campo, rotulo] : {std::pair{"CONVENIO", "Convênio"}, std::pair{"MEDRESP", "Médico"}, std::pair{"A_CID", "CID-10"},
                                 std::pair{"HISTORICO", "Histórico"}})
        if (db::Field* f = Solicitacao->findField(QLatin1String(campo))) {
            f->required = true;
            f->displayLabel = QString::fromUtf8(rotulo);
        }
    // The window can be opened many times; the test for an existing validator keeps the handlers
    // from being attached again when the fields have kept them.
    if (db::Field* f = Solicitacao->findField(QStringLiteral("CODIGOPAC")); f && !f->onValidate) {
        f->onValidate = [this](db::Field& c) { validaPaciente(c); };
        f->onChange = [this](db::Field& c) { pacienteMudou(c); };
    }
    if (db::Field* f = Solicitacao->findField(QStringLiteral("A_CID")); f && !f->onValidate)
        f->onValidate = [this](db::Field& c) { validaCid(c); };
    // The rows are ordered by number, so the last is the most recent. The details are opened after
    // this, on the row the user will see.
    Solicitacao->last();
    Solicitacao2->open();
    if (db::Field* f = Solicitacao2->findField(QStringLiteral("CODIGOAMB")); f && !f->onValidate) {
        f->displayLabel = QStringLiteral("Cod. AMB");
        // The mask punctuates the eight digits, showing 17120012 as 17.12.001-2, while the stored
        // value has digits only, as validaProcedimento expects.
        f->editMask = QStringLiteral("99\\.99\\.999\\-9;0;_");
        f->onValidate = [this](db::Field& c) { validaProcedimento(c); };
    }
    for (auto [campo, rotulo] : {std::pair{"CODIGOCPS2", "Solicitação"}, std::pair{"PROCEDIMENTO", "Procedimento"},
                                 std::pair{"QUANTIDADE", "Quant."}})
        if (db::Field* f = Solicitacao2->findField(QLatin1String(campo))) {
            f->required = true;
            f->displayLabel = QString::fromUtf8(rotulo);
        }
    // With nothing to show, a request is started at once and novaSolicitacao fills it from the
    // attendance.
    if (Solicitacao->isEmpty()) {
        Solicitacao->append();
        return;
    }
    estado->update();
}

// Gives a new request its first values, copied from the current attendance. The order is part of
// the result: setting the patient triggers pacienteMudou, which writes the insurer and the
// membership number that the next lines may then replace.
void TSolicitaInter::novaSolicitacao(db::DataSet& s)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    const bool temAtendimento = cps->active() && !cps->isEmpty();
    // Without an attendance each column reads as a null, so the tests below fail quietly and the
    // request starts without a patient.
    const auto de = [cps, temAtendimento](const char* campo) { return temAtendimento ? solicitaValor(cps, campo) : QVariant(); };
    solicitaPoe(&s, "CODIGOCPS", de("CODIGOCPS"));
    if (de("CODIGOPAC").toInt() > 0) solicitaPoe(&s, "CODIGOPAC", de("CODIGOPAC"));
    // Set after the patient, so the insurer of the attendance prevails over the one in the
    // patient's register.
    if (de("CONVENIO").toInt() > 0) solicitaPoe(&s, "CONVENIO", de("CONVENIO"));
    if (de("MATRICULA").toString().trimmed().isEmpty() && de("CONVENIO").toInt() > 0) {
        // The membership number the patient's register holds for that insurer.
        auto q = solicitaConsulta({QStringLiteral("SELECT MATRICULA FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC AND CONVENIO = :CONVENIO")},
                                  {{QStringLiteral("CODIGOPAC"), de("CODIGOPAC").toInt()}, {QStringLiteral("CONVENIO"), de("CONVENIO").toInt()}});
        // The null is intended: for an attendance under insurer 5 of a patient registered with
        // insurer 3 no row is found, and the number pacienteMudou copied, which belongs to insurer
        // 3, is cleared.
        solicitaPoe(&s, "MATRICULA", q->isEmpty() ? QVariant() : q->fieldByName(QStringLiteral("MATRICULA"))->value());
    }
    if (de("MEDRESP").toInt() > 0) {
        // The attendance keeps the doctor's internal code, while the request wants the
        // registration number, so it is translated through MEDICOS. It is stored only if it is
        // wholly a number: "12345" goes in, "12345-X" leaves the field empty.
        auto q = solicitaConsulta({QStringLiteral("SELECT A_CREMEB FROM MEDICOS WHERE A_MEDICOS = :A_MEDICOS")},
                                  {{QStringLiteral("A_MEDICOS"), de("MEDRESP").toInt()}});
        const QString crm = q->isEmpty() ? QString() : q->fieldByName(QStringLiteral("A_CREMEB"))->asString().trimmed();
        bool numero = false;
        const int valor = crm.toInt(&numero);
        if (numero) solicitaPoe(&s, "MEDRESP", valor);
    }
    if (!de("A_CID").toString().trimmed().isEmpty()) {
        // The attendance's diagnosis goes in as it stands.
        db::Field* cid = s.fieldByName(QStringLiteral("A_CID"));
        // The rule is taken off for this one assignment and put back after it. Left on, a
        // diagnosis that is not registered, or is barred for the patient's sex, could abort the
        // new request before the user sees it.
        auto regra = cid->onValidate.replace(nullptr);
        solicitaPoe(&s, "A_CID", de("A_CID").toString().trimmed());
        (void)cid->onValidate.replace(std::move(regra));
    }
    const bool semHistorico = VemdOnde == QLatin1String("Prescricao") || m_limpaHistorico == QLatin1String("S");
    // A single blank and not an empty text, because HISTORICO is a required field;
    // ImportarHistoricoClick does the same. Otherwise the text comes from the copy
    // ImportarHistoricoClick keeps on the form.
    solicitaPoe(&s, "HISTORICO", semHistorico ? QStringLiteral(" ") : m_ui->w_Copiar->toPlainText());
    // The origin counts for one request; the next one started in this window follows the parameter
    // alone.
    VemdOnde.clear();
    solicitaPoe(&s, "PROVADIAG", m_ui->w_Copiar2->toPlainText());
    solicitaPoe(&s, "USER1", solicitaUsuario());
    solicitaPoe(&s, "DATA1", QDateTime::currentDateTime());
    solicitaPoe(&s, "A_DATA", QDate::currentDate());
    solicitaPoe(&s, "A_HORA", QTime::currentTime());
    solicitaPoe(&s, "NUMERO", ProximoCodigo(QStringLiteral("GEN_SOLICITAGUIA"), solicitaBanco(), solicitaTransacao()));
}

// A null passes in silence, 0 is accepted with a warning, and any other code must exist in the
// register or the change is aborted.
void TSolicitaInter::validaPaciente(db::Field& f)
{
    if (f.isNull()) return;
    const int codigo = f.asInteger();
    if (codigo == 0) {
        ui::warning(QStringLiteral("Atenção. Paciente nulo."));
        return;
    }
    auto q = solicitaConsulta({QStringLiteral("SELECT CODIGOPAC FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC")},
                              {{QStringLiteral("CODIGOPAC"), codigo}});
    if (q->isEmpty()) {
        ui::warning(QStringLiteral("Paciente não Cadastrado!"));
        db::abort();
    }
}

// Runs after validaPaciente has accepted the code and copies the patient's data into the header.
// The insurer is filled only when still empty, but the membership number is replaced each time.
void TSolicitaInter::pacienteMudou(db::Field& f)
{
    const int codigo = f.asInteger();
    if (codigo == 0) return;
    auto q = solicitaConsulta({QStringLiteral("SELECT CODIGOPAC, A_NOME, CONVENIO, MATRICULA, SEXO, NASC FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC")},
                              {{QStringLiteral("CODIGOPAC"), codigo}});
    if (q->isEmpty()) return;
    // A surgical booking of the current item that has no patient gets this one.
    const bool semNome = solicitaTx(Solicitacao, "A_NOME").trimmed().isEmpty();
    // semNome had to be read before this method writes A_NOME further down. Together with the edit
    // state it marks a stored request that had no patient until now.
    const int marcacao = Solicitacao2->active() && !Solicitacao2->isEmpty() ? solicitaValor(Solicitacao2, "MARCACAO").toInt() : 0;
    // The WHERE limits the update to a booking whose patient is 0 or null, so a patient already
    // recorded there is never replaced. The statement is not committed here and goes with the next
    // commit of this transaction.
    if (semNome && Solicitacao->state() == db::State::Edit && marcacao > 0)
        solicitaExecuta(QStringLiteral("UPDATE MARCACIRURGIA SET CODIGOPAC = :CODIGOPAC WHERE NUMERO = :NUMERO AND "
                                       "(CODIGOPAC = 0 OR CODIGOPAC IS NULL)"),
                        {{QStringLiteral("CODIGOPAC"), codigo}, {QStringLiteral("NUMERO"), marcacao}});
    solicitaPoe(Solicitacao, "A_NOME", q->fieldByName(QStringLiteral("A_NOME"))->value());
    solicitaPoe(Solicitacao, "SEXO", q->fieldByName(QStringLiteral("SEXO"))->value());
    solicitaPoe(Solicitacao, "NASC", q->fieldByName(QStringLiteral("NASC"))->value());
    // An insurer already chosen, by the user or from the attendance, is kept.
    if (solicitaValor(Solicitacao, "CONVENIO").toInt() == 0) solicitaPoe(Solicitacao, "CONVENIO", q->fieldByName(QStringLiteral("CONVENIO"))->value());
    solicitaPoe(Solicitacao, "MATRICULA", q->fieldByName(QStringLiteral("MATRICULA"))->value());
}

// An empty code passes here, since requiring one is left to the field's required mark. Outside an
// edit nothing is checked either.
void TSolicitaInter::validaCid(db::Field& f)
{
    const QString cid = f.asString().trimmed();
    if (cid.isEmpty() || !solicitaEditando(Solicitacao)) return;
    auto q = solicitaConsulta({QStringLiteral("SELECT CID10, DESCR, RESTRSEXO FROM CID WHERE CID10 = :CID10")}, {{QStringLiteral("CID10"), cid}});
    if (q->isEmpty()) {
        ui::error(QStringLiteral("Cid-10 não cadastrado."));
        db::abort();
    }
    // "1" restricts the code to men and "3" to women. Only the opposite sex is refused: a patient
    // whose sex is not recorded passes both tests.
    const QString restricao = q->fieldByName(QStringLiteral("RESTRSEXO"))->asString().trimmed();
    const QString sexo = solicitaTx(Solicitacao, "SEXO").trimmed();
    if (restricao == QLatin1String("1") && sexo == QLatin1String("F")) {
        ui::error(QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Masculino"));
        db::abort();
    }
    if (restricao == QLatin1String("3") && sexo == QLatin1String("M")) {
        ui::error(QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Feminino"));
        db::abort();
    }
    // The description appears as soon as the code is accepted, without waiting for the save.
    m_ui->DescricaoCID->setText(q->fieldByName(QStringLiteral("DESCR"))->asString().trimmed());
}

// Shows the description of the current record's code without judging it, so an old request with a
// code no longer registered can still be viewed; the label is then empty.
void TSolicitaInter::mostraCid()
{
    const QString cid = solicitaTx(Solicitacao, "A_CID").trimmed();
    QString descricao;
    if (!cid.isEmpty() && solicitaBanco()) {
        auto q = solicitaConsulta({QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID10")}, {{QStringLiteral("CID10"), cid}});
        if (!q->isEmpty()) descricao = q->fieldByName(QStringLiteral("DESCR"))->asString().trimmed();
    }
    m_ui->DescricaoCID->setText(descricao);
}

// Decides whether a procedure may be requested for this insurer and patient, and fills the line
// from the service found. Each refusal aborts before anything is written to the line, so the
// service and its name are set only after all the checks have passed.
void TSolicitaInter::validaProcedimento(db::Field& f)
{
    const QString codigo = f.asString().trimmed();
    // An empty code is refused without a message.
    if (codigo.isEmpty()) db::abort();
    // The codes on this list end the method here: no table is consulted, and the service and name
    // of the line stay as they are.
    for (const char* livre : kSolicitaCodigosLivres)
        if (codigo == QLatin1String(livre)) return;
    const int convenio = solicitaValor(Solicitacao, "CONVENIO").toInt();
    auto conv = solicitaConsulta({QStringLiteral("SELECT TABHON, TABTAXA, TABCBHPM FROM CONVENIO WHERE CONVENIO = :CONVENIO")},
                                 {{QStringLiteral("CONVENIO"), convenio}});
    const int cbhpm = solicitaValor(conv.get(), "TABCBHPM").toInt();
    const int tabHon = solicitaValor(conv.get(), "TABHON").toInt();
    const QStringList colunas{QStringLiteral("SELECT CODIGOSERV, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, CH, CO, ATIVO FROM SERVICOS")};
    // soAtivos leaves out the services marked "N". The searches that drop it do so to find an
    // inactive service and say that it is inactive, rather than that it is not registered.
    const auto busca = [&colunas, &codigo](int tabela, bool soAtivos) {
        return solicitaConsulta(colunas + QStringList{QStringLiteral("WHERE TABELA = :TABELA") +
                                                          (soAtivos ? QStringLiteral(" and ATIVO<>'N' ") : QStringLiteral(" ")) +
                                                          QStringLiteral("AND A_CODAMB = :A_CODAMB")},
                                {{QStringLiteral("TABELA"), tabela}, {QStringLiteral("A_CODAMB"), codigo}});
    };
    // The insurer's CBHPM table is used when it has one, the fee table otherwise: TABCBHPM 5 and
    // TABHON 2 search table 5, TABCBHPM 0 searches table 2.
    auto servico = busca(cbhpm > 0 ? cbhpm : tabHon, true);
    // A row found is enough only if it carries a value in CH or CO, or is one of the two codes
    // named here. One with both at zero is looked for among the charges first.
    const bool honorario = !servico->isEmpty() && (solicitaValor(servico.get(), "CH").toDouble() != 0 ||
                                                   solicitaValor(servico.get(), "CO").toDouble() != 0 ||
                                                   codigo == QLatin1String("00010103") || codigo == QLatin1String("00010039"));
    if (!honorario) {
        // The second round: the insurer's charges table, then the first table again without the
        // active filter. A service found active but without CH or CO can thus still be accepted
        // when the charges table lacks the code.
        servico = busca(solicitaValor(conv.get(), "TABTAXA").toInt(), false);
        if (servico->isEmpty()) servico = busca(cbhpm > 0 ? cbhpm : tabHon, false);
        if (servico->isEmpty()) {
            ui::warning(QStringLiteral("Procedimento/Taxa não Cadastrado!"));
            db::abort();
        }
        // Anything other than "S" counts as inactive, an empty value included.
        if (solicitaTx(servico.get(), "ATIVO").trimmed() != QLatin1String("S")) {
            ui::warning(QStringLiteral("Procedimento/Taxa: \r") + solicitaTx(servico.get(), "A_NOME").trimmed() +
                        QStringLiteral("\rnão esta Ativado para cobrança!\rDuvidas entre em contato com o faturamento."));
            db::abort();
        }
    }
    auto paciente = solicitaConsulta({QStringLiteral("Select CODIGOPAC, A_NOME, NASC, SEXO from PACIENTE WHERE CODIGOPAC = :CODIGOPAC")},
                                     {{QStringLiteral("CODIGOPAC"), solicitaValor(Solicitacao, "CODIGOPAC").toInt()}});
    const QString sexo = solicitaTx(paciente.get(), "SEXO").trimmed();
    const QString sexoServico = solicitaTx(servico.get(), "A_SEXO").trimmed();
    // Stricter than the diagnosis check: a service for one sex is refused for a patient whose sex
    // is not recorded.
    if (sexoServico == QLatin1String("F") && sexo != QLatin1String("F")) {
        ui::error(QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Feminino"));
        db::abort();
    }
    if (sexoServico == QLatin1String("M") && sexo != QLatin1String("M")) {
        ui::error(QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Masculino"));
        db::abort();
    }
    // An age limit not set does not limit.
    const QDate nascimento = solicitaValor(paciente.get(), "NASC").toDate();
    // The age is counted on the date of the request, and on today's date when it has none, so a
    // request dated earlier is judged by the age of that day.
    const QDate data = solicitaValor(Solicitacao, "A_DATA").toDate().isValid() ? solicitaValor(Solicitacao, "A_DATA").toDate() : QDate::currentDate();
    // Without a birth date the age is taken as 0, so a service with a minimum above 0 is refused.
    const int idade = nascimento.isValid() ? core::CalculaIdade(nascimento, data) : 0;
    const QVariant minimo = solicitaValor(servico.get(), "A_MINIMO");
    const QVariant maximo = solicitaValor(servico.get(), "A_MAXIMO");
    // Both limits are inclusive: with 18 and 60, the ages 18 and 60 pass and 61 does not. A
    // maximum of 0 counts as not set.
    if ((!minimo.isNull() && idade < minimo.toInt()) || (!maximo.isNull() && maximo.toInt() > 0 && idade > maximo.toInt())) {
        ui::error(QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= ") +
                  QString::number(minimo.toInt()) + QStringLiteral(" e <= ") + QString::number(maximo.toInt()) +
                  QStringLiteral("\rA Idade do Paciente na data do Atendimento é de ") + QString::number(idade));
        db::abort();
    }
    solicitaPoe(Solicitacao2, "CODIGOSERV", solicitaValor(servico.get(), "CODIGOSERV"));
    solicitaPoe(Solicitacao2, "PROCEDIMENTO", solicitaTx(servico.get(), "A_NOME").trimmed());
    // Looks for the insurer's range around the code only to show its remark. This is a notice: the
    // code has been accepted by now, and a range that requires authorisation does not prevent the
    // request.
    auto faixa = solicitaConsulta({QStringLiteral("SELECT OBSERVACAO, CODIGOAMB1, CODIGOAMB2, AUTORIZA FROM SERVCONVENIO"),
                                   QStringLiteral("WHERE CONVENIO = :CONVENIO AND CAST(CODIGOAMB1 AS BIGINT) <= :CODIGO AND "
                                                  "CAST(CODIGOAMB2 AS BIGINT) >= :CODIGO2")},
                                  {{QStringLiteral("CONVENIO"), convenio}, {QStringLiteral("CODIGO"), codigo.toLongLong()},
                                   {QStringLiteral("CODIGO2"), codigo.toLongLong()}});
    if (!solicitaTx(faixa.get(), "OBSERVACAO").trimmed().isEmpty())
        ui::warning(QStringLiteral("Mensagem Importante\r") + solicitaTx(faixa.get(), "OBSERVACAO").trimmed());
}

// Checks a material for the request's insurer and brings its price and name to the line. A
// restriction of the insurer only warns; an unknown item, one not to be charged, or one without a
// price aborts the change.
void TSolicitaInter::validaMaterial(db::Field& f)
{
    const int codigo = f.asInteger();
    const int convenio = solicitaValor(Solicitacao, "CONVENIO").toInt();
    auto restricao = solicitaConsulta({QStringLiteral("SELECT AMBUL, EMERG FROM MatMedConvRest"),
                                       QStringLiteral("WHERE CODIGOMM = :CODIGOMM AND CONVENIO = :CONVENIO")},
                                      {{QStringLiteral("CODIGOMM"), codigo}, {QStringLiteral("CONVENIO"), convenio}});
    if (!restricao->isEmpty()) ui::warning(QStringLiteral("Item de Mat/Med. não deve ser cobrado para o Convênio!"));
    auto mm = solicitaConsulta({QStringLiteral("SELECT CODIGOMM, A_NOME, A_CODAMB FROM MATMED"), QStringLiteral("WHERE CODIGOMM = :CODIGOMM")},
                               {{QStringLiteral("CODIGOMM"), codigo}});
    if (mm->isEmpty()) {
        ui::warning(QStringLiteral("Item de Mat/Med. não Cadastrado!"));
        db::abort();
    }
    const QString nome = solicitaTx(mm.get(), "A_NOME").trimmed();
    // This code in the register marks an item that is not charged, whatever the insurer.
    if (solicitaTx(mm.get(), "A_CODAMB").trimmed() == QLatin1String("99999999")) {
        ui::warning(QStringLiteral("Item de Mat/Med. não deve ser cobrado!\r") + nome);
        db::abort();
    }
    // The price of the request's insurer today.
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // PrecoMatMed is given the item and the moment but no insurer, so the shared insurers' list is
    // placed on the request's insurer beforehand. It stays there afterwards.
    if (solicitaValor(conv, "CONVENIO").toInt() != convenio) conv->locate(QStringLiteral("CONVENIO"), {convenio});
    const double preco = PrecificacaoMatMed().PrecoMatMed(codigo, QDateTime::currentDateTime());
    // A price of 0 means none was found; the parameter at "S" lets such an item in, with the value
    // 0.
    if (preco == 0 && parametro(QStringLiteral("Opmeautosempreco")) != QLatin1String("S")) {
        ui::warning(QStringLiteral("Item de Mat/Med. sem Preço!\r") + nome);
        db::abort();
    }
    solicitaPoe(SolicitaguiaMM, "VALOR", preco);
    solicitaPoe(SolicitaguiaMM, "A_NOME", nome);
}

// Stores the header with its pending lines. Posting it runs depoisGravar, still inside the unit,
// which may leave a refusal in m_recusaAtendimento; that is thrown only after the unit is stored,
// and cleared as it is thrown, so the user sees the reason while the request is already kept.
void TSolicitaInter::ConfirmarClick()
{
    if (!solicitaEditando(Solicitacao)) return;
    // The text in the three editors goes to the fields first; otherwise what was typed last could
    // miss the post.
    for (ui::DBRichEdit* r : {m_ui->w_HISTORICO, m_ui->w_PROVADIAG, m_ui->w_OPME}) r->commit();
    // The request and the requester's data it gives the attendance are
    // stored by one commit.
    m_recusaAtendimento = nullptr;
    {
        db::TransactionUnit unidade(solicitaTransacao());
        // The lines go before the header, because posting the header makes depoisGravar close it
        // and read it again, and the details follow it. An exception up to store leaves the unit
        // not stored.
        gravaLinhasPendentes();
        estado->confirm();
        unidade.store();
    }
    // An attendance that refused the requester's data says why; the request stays.
    if (m_recusaAtendimento) std::rethrow_exception(std::exchange(m_recusaAtendimento, nullptr));
}

void TSolicitaInter::gravaLinhasPendentes()
{
    // A procedure or material line still being typed is saved with the
    // request, not dropped when the request is read again; one left
    // untouched goes.
    for (db::DataSet* d : {Solicitacao2, SolicitaguiaMM}) {
        if (!solicitaEditando(d)) continue;
        // An untouched new line would fail on its required fields, so it is cancelled instead of
        // posted.
        if (d->modified()) d->post();
        else d->cancel();
    }
}

// Runs after each post of the header: commits, reads the list again on the same request, and
// completes the attendance with the requester's data. The attendance is a dataset shared with
// other windows, hence the care with its state.
void TSolicitaInter::depoisGravar(db::DataSet& s)
{
    solicitaGrava();
    // Read before the close, when the row is still there, and used to find the request again.
    const QVariant numero = solicitaValor(&s, "NUMERO");
    // A new request: the list shows it, on its own number. The reading passes
    // over the other requests of the list (another kind may hide the OPME
    // page): the user stays on the page he saved from.
    QWidget* pagina = m_ui->PageControl1->currentWidget();
    s.close();
    s.open();
    s.locate(QStringLiteral("NUMERO"), {numero});
    if (const int i = m_ui->PageControl1->indexOf(pagina); i >= 0 && m_ui->PageControl1->isTabVisible(i))
        m_ui->PageControl1->setCurrentIndex(i);
    // The attendance takes the requester's data it lacks.
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // An attendance being edited elsewhere is left alone: posting it from here would save
    // someone's unfinished changes.
    if (!cps->active() || cps->isEmpty() || cps->state() != db::State::Browse) return;
    // The window can show a request of another attendance, opened by its number; its data must not
    // go to the one that is current.
    if (solicitaValor(cps, "CODIGOCPS").toInt() != solicitaValor(&s, "CODIGOCPS").toInt()) return;
    QVariantMap valores;
    // Only gaps are filled. An attendance with SOLCREMEB already set and SOLESP empty receives the
    // specialty and keeps its doctor. When the map ends up empty the attendance is not touched at
    // all.
    if (solicitaValor(cps, "SOLDATA").isNull() && !solicitaValor(cps, "A_DATAFAT").isNull()) valores[QStringLiteral("SOLDATA")] = solicitaValor(cps, "A_DATAFAT");
    if (solicitaTx(cps, "SOLCREMEB").trimmed().isEmpty() && !solicitaTx(&s, "MEDRESP").trimmed().isEmpty())
        valores[QStringLiteral("SOLCREMEB")] = solicitaTx(&s, "MEDRESP").trimmed();
    if (solicitaTx(cps, "SOLESP").trimmed().isEmpty() && !solicitaTx(&s, "COD_ESP").trimmed().isEmpty())
        valores[QStringLiteral("SOLESP")] = solicitaTx(&s, "COD_ESP").trimmed();
    // The document comes from the doctor whose CREMEB is the request's MEDRESP and is cut to 14
    // characters. If the doctor is not in the list, or has no document, the column stays empty.
    if (solicitaTx(cps, "SOLCNPJ").trimmed().isEmpty() &&
        MedicoSolicitante->locate(QStringLiteral("CREMEB"), {solicitaValor(&s, "MEDRESP")}) &&
        !solicitaTx(MedicoSolicitante, "CPF").trimmed().isEmpty())
        valores[QStringLiteral("SOLCNPJ")] = solicitaTx(MedicoSolicitante, "CPF").trimmed().left(14);
    if (valores.isEmpty()) return;
    // A unit of its own inside the save's: an attendance that refuses the
    // data undoes only its own writes, and the request is still stored.
    db::Transaction* t = solicitaTransacao();
    try {
        db::TransactionUnit unidade(t);
        cps->edit();
        for (auto i = valores.cbegin(); i != valores.cend(); ++i)
            if (db::Field* f = cps->findField(i.key())) f->setValue(i.value());
        cps->post();
        unidade.store();
    } catch (...) {
        // The shared dataset is taken out of edit, so that the refused values do not linger in it
        // for the other windows.
        if (cps->state() == db::State::Edit) cps->cancel();
        // Inside "Gravar" the refusal is told once the request is stored.
        if (t->unitDepth() == 0) throw;
        // Kept for ConfirmarClick to throw once its unit is stored. When the post did not come
        // from within a unit, the exception has already gone straight to the caller above.
        m_recusaAtendimento = std::current_exception();
    }
}

// Answering no goes back to the typing with nothing lost.
void TSolicitaInter::NaoConfirmarClick()
{
    if (!solicitaEditando(Solicitacao)) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Buttons::YesNo) == ui::Answer::No)
        return;
    Solicitacao->cancel();
    // The editors keep text of their own until they commit it, so cancelling the dataset is not
    // enough: they are reset too.
    for (ui::DBRichEdit* r : {m_ui->w_HISTORICO, m_ui->w_PROVADIAG, m_ui->w_OPME}) r->reset();
}

// Deletes the current request with all that belongs to it. The right to delete is required before
// the question is asked, and a request being typed cannot be deleted, only cancelled.
void TSolicitaInter::BitBtn1Click()
{
    if (!Solicitacao->active() || Solicitacao->isEmpty() || solicitaEditando(Solicitacao)) return;
    ExigeDireito(this, "EXCLUIR");
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Confirma o cancelamento da Solicitação?"), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    const int numero = solicitaValor(Solicitacao, "NUMERO").toInt();
    // The pictures of the request's procedures, kept in the image bank under each item.
    QStringList tiposImagens;
    {
        // The pictures are filed under "sola" plus the index of the procedure, so item 152 has
        // "sola152". The indexes are gathered now because the rows that hold them are about to be
        // deleted.
        auto itens = solicitaConsulta({QStringLiteral("SELECT INDICE FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = :NUMERO")},
                                      {{QStringLiteral("NUMERO"), numero}});
        for (; !itens->eof(); itens->next())
            tiposImagens << QStringLiteral("sola") + QString::number(itens->fieldByName(QStringLiteral("INDICE"))->value().toLongLong());
    }
    // Pending lines are dropped first, or they could later be posted to a request that is gone.
    if (solicitaEditando(Solicitacao2)) Solicitacao2->cancel();
    if (solicitaEditando(SolicitaguiaMM)) SolicitaguiaMM->cancel();
    // The request goes whole, by one commit: its procedures, its materials and
    // the link of the exam reports sent with it; nothing is left pointing at
    // a number that no longer exists.
    try {
        db::TransactionUnit unidade(solicitaTransacao());
        const QVariantMap chave{{QStringLiteral("NUMERO"), numero}};
        solicitaExecuta(QStringLiteral("DELETE FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = :NUMERO"), chave);
        solicitaExecuta(QStringLiteral("DELETE FROM SOLICITAGUIAMM WHERE SOLICITAGUIA = :NUMERO"), chave);
        // The reports themselves stay; 0 is the value of a report linked to no request, the same
        // one GridLaudosDblClick writes.
        solicitaExecuta(QStringLiteral("UPDATE CPSLAUDO1 SET SOLICITAINTER = 0 WHERE SOLICITAINTER = :NUMERO"), chave);
        Solicitacao->remove();
        unidade.store();
    } catch (...) {
        // The removal did not go through, so the procedures are read again to show what the
        // database still has, and the error goes on to the user.
        Solicitacao2->close();
        Solicitacao2->open();
        throw;
    }
    // The header is read first and placed on its last request, then the procedures are opened for
    // it. The list may be empty by now.
    Solicitacao->close();
    Solicitacao->open();
    Solicitacao->last();
    Solicitacao2->close();
    Solicitacao2->open();
    // The image bank is another database: its pictures go after the request's commit.
    solicitaExcluiImagens(tiposImagens);
}

// Replaces the history and the tests of the request with those of an attendance the user types.
// The texts are also kept in the form's two copy fields, from which novaSolicitacao fills the next
// request.
void TSolicitaInter::ImportarHistoricoClick()
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    QString resposta;
    if (perguntaAtendimento) {
        resposta = perguntaAtendimento();
    } else {
        const std::optional<QString> r = ui::inputBox(QStringLiteral("Atendimento"), QStringLiteral("CPS"));
        // A cancelled question counts as an empty answer, and then nothing changes.
        resposta = r ? *r : QString();
    }
    resposta = resposta.trimmed();
    if (resposta.isEmpty()) return;
    bool numero = false;
    const int cps = resposta.toInt(&numero);
    QString historico, provas;
    // A text that is not a number, or an attendance that is not of this request's patient, finds
    // nothing. Both texts then stay empty and are written as such below, the history as a single
    // blank.
    if (numero) {
        auto atendimento = solicitaConsulta(
            {QStringLiteral("SELECT C.CODIGOCPS, C.ATENDIMENTO, C.EXAME, C.DIAGNOSTICO, C.TRATAMENTO, C.RESULTADO, M.A_NOME AS NOMEMEDICO"),
             QStringLiteral("FROM CPS1 C LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP)"),
             QStringLiteral("WHERE C.CODIGOPAC = :CODIGOPAC AND C.CODIGOCPS = :CODIGOCPS")},
            {{QStringLiteral("CODIGOPAC"), solicitaValor(Solicitacao, "CODIGOPAC").toInt()}, {QStringLiteral("CODIGOCPS"), cps}});
        if (!atendimento->isEmpty()) {
            historico = solicitainter::Historico(solicitaTx(atendimento.get(), "ATENDIMENTO"), solicitaTx(atendimento.get(), "EXAME"),
                                                 solicitaTx(atendimento.get(), "DIAGNOSTICO"), solicitaTx(atendimento.get(), "TRATAMENTO"));
            // The requests are read on their own: the shared list keeps following the current attendance.
            auto pedidos = solicitaConsulta({QStringLiteral("SELECT PROCEDIMENTO FROM CPS6 WHERE CODIGOCPS6 = :CODIGOCPS ORDER BY SEQUENCIA")},
                                            {{QStringLiteral("CODIGOCPS"), cps}});
            QStringList exames;
            for (; !pedidos->eof(); pedidos->next()) exames << pedidos->fieldByName(QStringLiteral("PROCEDIMENTO"))->asString();
            provas = solicitainter::ProvasDiagnosticas(exames, solicitaTx(atendimento.get(), "RESULTADO"));
        }
    }
    m_ui->w_Copiar->setPlainText(historico);
    m_ui->w_Copiar2->setPlainText(provas);
    editaCabecalho();
    // With limpaHistorico at "S" the imported history stays in the copy field and the request's
    // own is not changed.
    if (m_limpaHistorico != QLatin1String("S")) solicitaPoe(Solicitacao, "HISTORICO", historico.isEmpty() ? QStringLiteral(" ") : historico);
    solicitaPoe(Solicitacao, "PROVADIAG", provas);
}

// Adds a procedure to the request for each exam ordered in the current attendance, each one going
// through the same checks as a typed code.
void TSolicitaInter::PuxarExamesClick()
{
    const int cps = solicitaValor(DadosAtendimento()->CPS1, "CODIGOCPS").toInt();
    // Nothing to pull is told, not passed over in silence.
    if (cps <= 0) {
        ui::information(QStringLiteral("Não há atendimento escolhido de onde puxar os exames."));
        return;
    }
    if (!Solicitacao->active() || Solicitacao->isEmpty()) {
        ui::information(QStringLiteral("Inclua a solicitação antes de puxar os exames."));
        return;
    }
    auto pedidos = solicitaConsulta({QStringLiteral("SELECT CODIGOAMB FROM CPS6 WHERE CODIGOCPS6 = :CODIGOCPS ORDER BY SEQUENCIA")},
                                    {{QStringLiteral("CODIGOCPS"), cps}});
    // All the codes are read before the first line is added, so no query is being walked while the
    // posts commit, and an attendance without exams can be reported before anything changes.
    QStringList codigos;
    for (; !pedidos->eof(); pedidos->next()) codigos << pedidos->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed();
    if (codigos.isEmpty()) {
        ui::information(QStringLiteral("O atendimento %1 não tem exames solicitados.").arg(cps));
        return;
    }
    // A refused code stops the loop; the items posted before it stay.
    for (const QString& codigo : codigos) {
        // Appending runs the detail's beforeInsert, which saves a header still being typed.
        Solicitacao2->append();
        try {
            solicitaPoe(Solicitacao2, "CODIGOAMB", codigo);
            Solicitacao2->post();
        } catch (...) {
            // The refused line is removed from the grid before the error goes on; otherwise it
            // would stay there half filled.
            if (solicitaEditando(Solicitacao2)) Solicitacao2->cancel();
            throw;
        }
    }
}

void TSolicitaInter::ExcluirExamesAnterioresClick()
{
    ExigeDireito(this, "EXCLUIR");
    const int cps = solicitaValor(DadosAtendimento()->CPS1, "CODIGOCPS").toInt();
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja limpar as solicitações de Exames anteriores?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    // Clears the earlier exam requests of the current attendance, which are rows of another table;
    // the request on the window and its procedures are not touched.
    solicitaExecuta(QStringLiteral("DELETE FROM CPSAUTSOL WHERE CODIGOCPS = :CODIGOCPS"), {{QStringLiteral("CODIGOCPS"), cps}});
    // solicitaExecuta does not commit, so without this the deletion would wait for some later
    // commit.
    solicitaGrava();
}

// Switches the link between a report and the current request. For request 40, a report with 0 gets
// 40, one with 40 goes back to 0, and one with 38 is refused, since it can be released only from
// request 38.
void TSolicitaInter::GridLaudosDblClick()
{
    if (!LCPS1->active() || LCPS1->isEmpty() || !Solicitacao->active() || Solicitacao->isEmpty()) return;
    const int numero = solicitaValor(Solicitacao, "NUMERO").toInt();
    const int ligado = solicitaValor(LCPS1, "SOLICITAINTER").toInt();
    if (ligado != 0 && ligado != numero) {
        ui::warning(QStringLiteral("Não é possivel a eliminação da relação do laudo com a Solicitação\rpois o mesmo esta relacionada a solicitação ") +
                    QString::number(ligado));
        return;
    }
    LCPS1->edit();
    solicitaPoe(LCPS1, "SOLICITAINTER", ligado == 0 ? numero : 0);
    // The post commits and reads the reports again on the same row.
    LCPS1->post();
}

void TSolicitaInter::GridModelosDblClick()
{
    if (!TabReceita->active() || TabReceita->isEmpty() || !Solicitacao->active() || Solicitacao->isEmpty()) return;
    editaCabecalho();
    // The model replaces the whole OPME text, as plain text. The change stays in the edit until
    // the request is saved.
    solicitaPoe(Solicitacao, "OPME", text::plainTextOf(solicitaTx(TabReceita, "DESCRICAO")));
}

// Tells who created the request and, when USER2 is filled, who changed it last. A null USER2 reads
// as 0 and leaves the second part out.
void TSolicitaInter::AuditoriaClick()
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    const auto nome = [](const QVariant& codigo) {
        // One small query for each name; a user no longer registered gives an empty name.
        auto q = solicitaConsulta({QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO")}, {{QStringLiteral("CODIGO"), codigo.toInt()}});
        return solicitaTx(q.get(), "A_NOME").trimmed();
    };
    const QString inclusao = solicitaValor(Solicitacao, "DATA1").toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (solicitaValor(Solicitacao, "USER2").toInt() != 0)
        ui::information(QStringLiteral("Responsável pela inclusão:") + nome(solicitaValor(Solicitacao, "USER1")) +
                        QStringLiteral("\rData da Inclusão.:") + inclusao + QStringLiteral("\rResponsável pela Ult. Alteração:") +
                        nome(solicitaValor(Solicitacao, "USER2")) + QStringLiteral("\rData da Alteração:") +
                        solicitaValor(Solicitacao, "DATA2").toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    else
        ui::information(QStringLiteral("Responsável pela inclusão:") + nome(solicitaValor(Solicitacao, "USER1")) +
                        QStringLiteral("\rData da Inclusão:") + inclusao);
}

// Adapts the controls to the type of request. escolhido tells a choice made by the user, which may
// also write to the header, from the display of a record, which must not.
void TSolicitaInter::tipoMudou(bool escolhido)
{
    // While the list is read again it has no row: the pages stay as they are
    // (hiding the OPME page there would leave the user on another page).
    if (!Solicitacao->active()) return;
    const QString tipo = solicitaTx(Solicitacao, "TIPOGUIA").trimmed();
    const bool internacao = solicitainter::TipoComInternacao(tipo);
    if (escolhido) {
        m_ui->w_TIPOINTERNACAO->setEnabled(internacao);
        m_ui->w_DIARIAS->setEnabled(internacao);
        m_ui->w_SUBTIPO->setEnabled(internacao);
        // The type suggests the kind of TISS attendance. It is given the current value as well,
        // and the field is written only when the answer differs.
        const QString atend = solicitainter::AtendimentoTissDoTipo(tipo, solicitaTx(Solicitacao, "TPQUELVARD").trimmed());
        if (atend != solicitaTx(Solicitacao, "TPQUELVARD").trimmed()) solicitaPoe(Solicitacao, "TPQUELVARD", atend);
    } else {
        // When a record is only being shown, just type "3", the specialised exams, disables the
        // two lists; the daily count is left as it was.
        m_ui->w_TIPOINTERNACAO->setEnabled(tipo != QLatin1String("3"));
        m_ui->w_SUBTIPO->setEnabled(tipo != QLatin1String("3"));
    }
    // The OPME page belongs to admissions; the urgency degree to urgent ones.
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabOPME), tipo == QLatin1String("1"));
    m_ui->w_TIPOURGENCIA->setVisible(solicitaTx(Solicitacao, "SUBTIPO").trimmed() == QLatin1String("U"));
    m_ui->RotuloUrgencia->setVisible(m_ui->w_TIPOURGENCIA->isVisible());
}

// Opens what the page in front needs and closes what the others used, so reports and models are
// read only while someone looks at them.
void TSolicitaInter::paginaMudou()
{
    QWidget* pagina = m_ui->PageControl1->currentWidget();
    if (pagina == m_ui->TabOPME) {
        TabReceita->close();
        // The doctor is the attendance's, by internal code. Without an attendance this is 0 and
        // the shared models alone are found.
        TabReceita->setParam(QStringLiteral("A_MEDICOS"), solicitaValor(DadosAtendimento()->CPS1, "MEDRESP").toInt());
        TabReceita->open();
        abreMateriais();
    } else {
        TabReceita->close();
    }
    if (pagina == m_ui->TabLaudos) abreLaudos();
    else {
        LCPS1->close();
        LCPS2->close();
    }
    if (pagina == m_ui->TabImagens) {
        // The pictures are those of the procedure that is current in the grid, under the same
        // "sola" name the deletion uses. With no procedure the owner is an empty text.
        const QVariant item = solicitaValor(Solicitacao2, "INDICE");
        BancoImagens1->AbreImagens(item.isNull() ? QString() : QStringLiteral("sola") + QString::number(item.toLongLong()));
    }
}

// Opening an already open dataset is avoided, so a line in progress is not disturbed. The
// validator is attached here and not in Abre because the materials are not opened there.
void TSolicitaInter::abreMateriais()
{
    if (!SolicitaguiaMM->active()) SolicitaguiaMM->open();
    if (db::Field* f = SolicitaguiaMM->findField(QStringLiteral("CODIGOMM")); f && !f->onValidate)
        f->onValidate = [this](db::Field& c) { validaMaterial(c); };
}

void TSolicitaInter::abreLaudos()
{
    LCPS1->close();
    // The reports are those of the attendance's patient. The parameter is set while the dataset is
    // closed, so the opening reads the right rows.
    LCPS1->setParam(QStringLiteral("CODIGOPAC"), solicitaValor(DadosAtendimento()->CPS1, "CODIGOPAC").toInt());
    LCPS1->open();
}
