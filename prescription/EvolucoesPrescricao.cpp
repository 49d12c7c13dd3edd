/*
 * Puts the evolutions list and the vital-signs list into the prescription window as two tabs and
 * holds the rules for writing, copying, changing, deleting and printing an evolution. The
 * constructor builds the datasets, then liga ties them to grids and buttons, and estado follows
 * the dataset's state to enable what fits it. A button only starts an operation on Evolucoes; the
 * before and after handlers refuse it, stamp user and time, commit and read the list again. The
 * window passes the attendance through abreEvolucoes and abreSinaisVitais, and the balance comes
 * from sums read on their own. A pending evolution is posted before the list moves to another
 * attendance.
 */
#include "prescription/EvolucoesPrescricao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtCore/QAbstractItemModel>
#include <functional>
#include <optional>

#include "clinical_documents/ReceitaComum.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "nursing/FiltroLancEvolucao.h"
#include "nursing/Ficha_EvolucaoRetrato.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/EscolhaTipoEvolucao.h"
#include "prescription/EvolucaoRegras.h"
#include "ui_EvolucoesPrescricao.h"

namespace {

// True while a row is being typed, new or existing. A null or closed dataset counts as not
// editing, so callers need no test of their own.
bool evolPrescEditando(const db::Query* ds) { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

bool evolPrescTemLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }

// Widens each shown column to its title and the longest value it shows (a
// column given wider keeps its width): whole numbers of three digits or
// dates do not end in an ellipsis.
void evolPrescAlargaColunas(QTableView* grade)
{
    // A grid without a model counts as having no columns, so the loop does nothing.
    const int colunas = grade->model() ? grade->model()->columnCount() : 0;
    for (int c = 0; c < colunas; ++c) {
        if (grade->isColumnHidden(c)) continue;
        // Fitting to the contents can also shrink a column, so the width it had is kept as the
        // floor. A column given 115 whose contents need 90 goes back to 115; one that needs 130
        // stays at 130.
        const int dada = grade->columnWidth(c);
        grade->resizeColumnToContents(c);
        if (grade->columnWidth(c) < dada) grade->setColumnWidth(c, dada);
    }
}

// The logged user's code as trimmed text. guardaDono compares it as text with USER1, and the
// stamps store it through toInt, where a text that is not a number becomes 0.
QString evolPrescUsuario() { return Sessao().UsuarioEmUso.trimmed(); }

QString evolPrescNomeUsuario()
{
    // Without an open user row the name is empty; callers get no error.
    db::DataSet* v = DadosUsuarios()->Vendedor;
    return evolPrescTemLinha(v) ? regra::tx(v, "A_NOME").trimmed() : QString();
}

// The written columns of an evolution.
const char* const kEvolPrescColunas[] = {"EVOLUCAO", "CODIGOCPS", "DATAHORA", "CONTEUDO", "IMPRESSO", "TIPO",  "TIPOMED", "DATA1",
                                         "VERSAO",   "IV",        "USER1",    "IP",       "USER2",    "DATA2", "VERSAO1", "IP1"};

}  // namespace

TEvolucoesPrescricao::TEvolucoesPrescricao(TCad_PrescricaoMed* janela)
    : QObject(janela), m_janela(janela), m_ui(std::make_unique<Ui::EvolucoesPrescricao>())
{
    setObjectName(QStringLiteral("EvolucoesPrescricao"));
    // The form is built on a temporary tab widget only to obtain its two pages. clear() takes the
    // pages out without deleting them, but they stay children of the holder until insertTab gives
    // them a new parent. The holder may therefore be deleted only after both insertions, or the
    // pages would go with it.
    auto* paginas = new QTabWidget;
    m_ui->setupUi(paginas);
    TabSheet5 = m_ui->TabSheet5;
    TabSinaisVitaes = m_ui->TabSinaisVitaes;
    // The pages go into the window's tabs; the context tabs put them in their place.
    auto* abas = janela->controle<QTabWidget>("PageControl1");
    paginas->clear();
    // Both pages are inserted before TabListaPrescricao, evolutions first. If that tab stands at
    // 3, the evolutions take 3, the vital signs 4, and it moves to 5.
    const int fim = abas->indexOf(janela->controle<QWidget>("TabListaPrescricao"));
    abas->insertTab(fim, TabSheet5, QStringLiteral("Evoluções"));
    abas->insertTab(fim + 1, TabSinaisVitaes, QStringLiteral("Sinais Vitais"));
    delete paginas;

    TravaEvolucao24h = LeParametro(QStringLiteral("TravaEvolucao24h")).trimmed();
    // Later tests compare with exactly "S", so the default "NADA" behaves like a plain no.
    EvolucaoEletro = LeParametroUsuario(QStringLiteral("EvolucaoEletro"), QStringLiteral("NADA")).trimmed();

    TSGBD& s = *SGBD();
    Evolucoes = new db::DataSet(s.Fatura, s.TransFatura, this);
    Evolucoes->setObjectName(QStringLiteral("Evolucoes"));
    // The join to the users is a left one, so an evolution whose author has no user row is still
    // listed, with an empty name. The rows this filter drops are those whose content is 'SINAIS
    // VITAIS', the content the Evolucao query asks for.
    Evolucoes->setSql(QStringList{
        QStringLiteral("select E.EVOLUCAO, E.CODIGOCPS, E.DATAHORA, E.CONTEUDO, E.IMPRESSO, E.TIPO, U.A_NOME, E.DATA1, E.VERSAO, E.IV, E.USER1, "
                       "E.IP, E.TIPOMED, E.USER2, E.DATA2, E.VERSAO1, E.IP1"),
        QStringLiteral("from EVOLUCAOENF E"), QStringLiteral("LEFT JOIN USUARIOS U ON ( U.CODIGO=E.USER1 )"),
        // An evolution saved without text stays in the list.
        QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS  AND (E.CONTEUDO IS NULL OR E.CONTEUDO<>'SINAIS VITAIS')"),
        QStringLiteral("ORDER BY E.DATAHORA DESC")});
    // The insert and update statements come from one column list, so a new column is added there
    // once. EVOLUCAO goes into the insert but not into the SET part, because the update finds its
    // row by the old key. CODIGOCPS, for example, gives "CODIGOCPS = :CODIGOCPS".
    QStringList nomes, valores, atribuicoes;
    for (const char* c : kEvolPrescColunas) {
        const QString n = QLatin1String(c);
        nomes << n;
        valores << QLatin1Char(':') + n;
        if (n != QLatin1String("EVOLUCAO")) atribuicoes << n + QStringLiteral(" = :") + n;
    }
    Evolucoes->setInsertSql(QStringLiteral("INSERT INTO EVOLUCAOENF (") + nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    Evolucoes->setModifySql(QStringLiteral("UPDATE EVOLUCAOENF SET ") + atribuicoes.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE EVOLUCAO = :OLD_EVOLUCAO"));
    Evolucoes->setDeleteSql(QStringLiteral("DELETE FROM EVOLUCAOENF WHERE EVOLUCAO = :OLD_EVOLUCAO"));
    Evolucoes->keyFields = QStringLiteral("EVOLUCAO");
    // The number is drawn when the evolution is stored: two workstations never share one.
    Evolucoes->generatorField = {QStringLiteral("EVOLUCAO"), QStringLiteral("GEN_EVOLUCAO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    const struct {
        const char* nome;
        const char* rotulo;
        const char* formato;
    } campos[] = {{"EVOLUCAO", "Evolução", nullptr},  {"DATAHORA", "Data e Hora", "dd/MM/yyyy hh:mm"}, {"IMPRESSO", "Impresso", nullptr},
                  {"TIPO", "Tipo", nullptr},          {"A_NOME", "Usuário", nullptr},                 {"DATA1", "", "dd/MM/yyyy"}};
    for (const auto& c : campos) {
        db::Field* f = Evolucoes->addField(QLatin1String(c.nome));
        f->displayLabel = QString::fromUtf8(c.rotulo);
        if (c.formato) f->displayFormat = QLatin1String(c.formato);
    }
    Evolucoes->addCalculatedField(QStringLiteral("TIPOEVOLUCAO"), db::FieldType::String, 40)->displayLabel = QStringLiteral("Tipo de Evolução");
    Evolucoes->onCalcFields = [](db::Query& q) { regra::poe(&q, "TIPOEVOLUCAO", evolucaoprescricao::TipoEvolucao(regra::tx(&q, "TIPO"))); };
    Evolucoes->afterInsert = [this](db::DataSet& ds) { EvolucoesAfterInsert(ds); };
    Evolucoes->afterEdit = [this](db::DataSet& ds) { EvolucoesAfterEdit(ds); };
    Evolucoes->beforeEdit = [this](db::DataSet& ds) { EvolucoesBeforeEdit(ds); };
    Evolucoes->beforeDelete = [this](db::DataSet& ds) { EvolucoesBeforeDelete(ds); };
    Evolucoes->beforePost = [this](db::DataSet& ds) { EvolucoesBeforePost(ds); };
    Evolucoes->afterPost = [this](db::DataSet& ds) { ArquivoAfterPost(ds); };
    Evolucoes->afterDelete = [this](db::DataSet& ds) { ArquivoAfterDelete(ds); };
    xEvolucoes = new db::DataSource(Evolucoes, this);
    xEvolucoes->setObjectName(QStringLiteral("xEvolucoes"));
    // The buttons change the rows; typing in a row being browsed does not.
    xEvolucoes->autoEdit = false;

    // The vital-signs rows; the drains and balance are worked out per row.
    Evolucao = new db::Query(s.Fatura, s.TransFatura, this);
    Evolucao->setObjectName(QStringLiteral("Evolucao"));
    QString drenos;
    // The drain columns come from kDrenos, as they do in the sums below, so both queries give
    // LeFluidos the same names.
    for (const char* d : evolucaoprescricao::kDrenos) drenos += QStringLiteral(", E.") + QLatin1String(d);
    Evolucao->setSql(QStringList{
        QStringLiteral("SELECT E.EVOLUCAO, E.DATAHORA, E.TEMPERATURA, E.FR, E.FC, E.PAS, E.PAD, E.PAM, E.PIC, E.SO2, E.GLICEMIA, E.DOR, E.VO, E.IV, "
                       "E.MED, E.SANGUE, E.DIURESE, E.GI, E.HEMODIALISE, E.DEJECAO") +
            drenos,
        QStringLiteral(", E.SONOLENCIA, E.CONFUSAOMENTAL, E.AGITACAO, E.COMA, E.DISPNEIA, E.NECESSITAO2, E.IMPRESSO, U.A_NOME, U.FUNCAO"),
        QStringLiteral("FROM EVOLUCAOENF E LEFT JOIN USUARIOS U ON (U.CODIGO = E.USER1)"),
        QStringLiteral("WHERE E.CODIGOCPS=:CODIGOCPS AND E.TIPO=:TIPO AND E.CONTEUDO='SINAIS VITAIS' "), QStringLiteral("ORDER BY E.DATAHORA DESC")});
    Evolucao->keyFields = QStringLiteral("EVOLUCAO");
    Evolucao->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    Evolucao->addCalculatedField(QStringLiteral("TOTALDRENO"), db::FieldType::Integer);
    Evolucao->addCalculatedField(QStringLiteral("BALANCO"), db::FieldType::Integer);
    Evolucao->onCalcFields = [](db::Query& q) {
        const evolucaoprescricao::Fluidos f = evolucaoprescricao::LeFluidos(&q);
        regra::poe(&q, "TOTALDRENO", evolucaoprescricao::TotalDreno(f));
        regra::poe(&q, "BALANCO", evolucaoprescricao::BalancoLinha(f));
    };

    // The sums of every evolution of the attendance.
    Balanco = new db::Query(s.Fatura, s.TransFatura, this);
    Balanco->setObjectName(QStringLiteral("Balanco"));
    // Both marks in the pattern are %1, so one arg() call fills the source column and the alias.
    // The sums keep the plain column names because LeFluidos reads a row and the totals by the
    // same names.
    QString somas;
    for (const char* d : evolucaoprescricao::kDrenos) somas += QStringLiteral(", CAST(SUM(E.%1) AS BIGINT) AS %1").arg(QLatin1String(d));
    Balanco->setSql(QStringList{QStringLiteral("SELECT CAST(SUM(E.VO) AS BIGINT) AS VO, CAST(SUM(E.IV) AS BIGINT) AS IV, CAST(SUM(E.MED) AS BIGINT) AS MED,"),
                                QStringLiteral("CAST(SUM(E.SANGUE) AS BIGINT) AS SANGUE, CAST(SUM(E.DIURESE) AS BIGINT) AS DIURESE, "
                                               "CAST(SUM(E.GI) AS BIGINT) AS GI, CAST(SUM(E.HEMODIALISE) AS BIGINT) AS HEMODIALISE") +
                                    somas,
                                QStringLiteral("FROM EVOLUCAOENF E"), QString(), QString(), QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS")});
    Balanco->addCalculatedField(QStringLiteral("TOTALDRENO"), db::FieldType::Integer);
    Balanco->addCalculatedField(QStringLiteral("BALANCO"), db::FieldType::Integer);
    Balanco->onCalcFields = [](db::Query& q) {
        const evolucaoprescricao::Fluidos f = evolucaoprescricao::LeFluidos(&q);
        regra::poe(&q, "TOTALDRENO", evolucaoprescricao::TotalDreno(f));
        regra::poe(&q, "BALANCO", evolucaoprescricao::BalancoAcumulado(f));
    };

    liga();
    // No state change has been signalled yet, so the buttons are set once by hand; with the list
    // still closed they all start disabled.
    estado();
}

TEvolucoesPrescricao::~TEvolucoesPrescricao()
{
    // No data source reaches the handlers while the pages go.
    if (xEvolucoes) xEvolucoes->disconnect(this);
}

int TEvolucoesPrescricao::atendimento() const
{
    // Gives 0 when the header is closed or has no row, which the callers read as no attendance.
    db::DataSet* n = m_janela->NotaMed;
    return evolPrescTemLinha(n) ? regra::inteiro(n, "CODIGOCPS") : 0;
}

void TEvolucoesPrescricao::liga()
{
    const auto c = [](const char* campo, const char* titulo, int largura) {
        return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
    };
    ui::DBGrid* g = m_ui->DBGrid13;
    g->setDataSource(xEvolucoes);
    g->setColumns({c("EVOLUCAO", "Evolução", 70), c("DATAHORA", "Data e Hora", 120), c("IMPRESSO", "Impresso", 60), c("A_NOME", "Usuário", 220),
                   c("TIPOEVOLUCAO", "Tipo de Evolução", 170)});
    g->setEditable(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*g);
    // The text box shares the grid's data source, so it shows the content of the row the grid
    // stands on and edits that same row.
    m_ui->w_Texto1->setDataSource(xEvolucoes);
    m_ui->w_Texto1->setDataField(QStringLiteral("CONTEUDO"));

    ui::DBGrid* sv = m_ui->DBGrid19;
    sv->setDataSource(new db::DataSource(Evolucao, this));
    sv->setColumns({c("DATAHORA", "Data/Hora", 115), c("TEMPERATURA", "Temp.", 45), c("FR", "FR", 35), c("FC", "FC", 35), c("PAS", "PAS", 40),
                    c("PAD", "PAD", 40), c("PAM", "PAM", 40), c("PIC", "PIC", 35), c("SO2", "SO2", 40), c("GLICEMIA", "Glicemia", 55),
                    c("DOR", "Dor", 35), c("VO", "VO/SNE", 50), c("IV", "IV", 40), c("MED", "Med.", 40), c("SANGUE", "Sangue", 45),
                    c("DIURESE", "Diurese", 50), c("HEMODIALISE", "HD", 40), c("GI", "GI", 35), c("TOTALDRENO", "Drenos", 50),
                    c("BALANCO", "Balanço", 55), c("DEJECAO", "Dejeção", 55), c("SONOLENCIA", "Sonolência", 65), c("AGITACAO", "Agitação", 60),
                    c("NECESSITAO2", "Nec. O2", 50), c("CONFUSAOMENTAL", "Conf. Mental", 75), c("COMA", "Coma", 40), c("DISPNEIA", "Dispnéia", 55),
                    c("IMPRESSO", "Impresso", 55), c("A_NOME", "Usuário", 180)});
    sv->setEditable(false);
    LigaPintaLinhasGrade(*sv);

    // One helper connects the buttons, so each handler goes through ui::guarded. This object is
    // the context of the connections, so they end with it.
    const auto clique = [this](QPushButton* b, std::function<void()> fn) { connect(b, &QPushButton::clicked, this, ui::guarded(std::move(fn))); };
    clique(m_ui->BotaoIncluirEvolucao, [this] { BotaoIncluirEvolucaoClick(); });
    clique(m_ui->BotaoGravaEvolucao, [this] { BotaoGravaEvolucaoClick(); });
    clique(m_ui->NaoConfirmarEvolucao, [this] { NaoConfirmarEvolucaoClick(); });
    clique(m_ui->BotaoDeletarEvolucao, [this] { BotaoDeletarEvolucaoClick(); });
    clique(m_ui->BotaoAlterarEvolucao, [this] { BotaoAlterarEvolucaoClick(); });
    clique(m_ui->BotaoCopiaEvolucao, [this] { BotaoCopiaEvolucaoClick(); });
    clique(m_ui->BitBtn84, [this] { BitBtn84Click(); });
    // Saving, cancelling and starting an edit change the state in the dataset, and the buttons
    // follow from here rather than from each click handler.
    connect(xEvolucoes, &db::DataSource::stateChanged, this, [this] { estado(); });
    // The installation's pictures, where the folder has them.
    const struct {
        QPushButton* botao;
        const char* figura;
    } figuras[] = {{m_ui->BotaoIncluirEvolucao, "incluir.bmp"}, {m_ui->BotaoAlterarEvolucao, "alterar.bmp"},
                   {m_ui->BotaoDeletarEvolucao, "excluir.bmp"}, {m_ui->BotaoGravaEvolucao, "gravar.bmp"},
                   {m_ui->NaoConfirmarEvolucao, "cancelar.bmp"}, {m_ui->BitBtn84, "print1.bmp"}};
    // A picture that is not in the folder leaves the button as the form drew it.
    for (const auto& f : figuras)
        if (ExisteFigura(QLatin1String(f.figura))) f.botao->setIcon(FiguraBotao(QLatin1String(f.figura)));

    mostraEscolha = [](TEscolhaTipoEvolucao& d) { return d.exec() == QDialog::Accepted; };
    mostraImpressao = [](const report::Document& doc, bool direto) { receita::mostra(doc, direto); };
}

// xEvolucoesStateChange
void TEvolucoesPrescricao::estado()
{
    // There are three situations. In Browse the five row buttons work; in Edit or Insert only save
    // and cancel work and the text can be typed; with the list closed both flags are false, so the
    // buttons are off and the text is read-only.
    const bool navegando = Evolucoes->active() && Evolucoes->state() == db::State::Browse;
    const bool editando = evolPrescEditando(Evolucoes);
    for (QPushButton* b : {m_ui->BotaoIncluirEvolucao, m_ui->BotaoAlterarEvolucao, m_ui->BotaoDeletarEvolucao, m_ui->BitBtn84,
                           m_ui->BotaoCopiaEvolucao})
        b->setEnabled(navegando);
    m_ui->BotaoGravaEvolucao->setEnabled(editando);
    m_ui->NaoConfirmarEvolucao->setEnabled(editando);
    m_ui->w_Texto1->setReadOnly(!editando);
}

// ------------------------------------------------------------------ opening

void TEvolucoesPrescricao::abreEvolucoes(int cps)
{
    // What is being typed is kept, not dropped.
    gravaPendente();
    // The pending save must come before this close. If it fails with an exception, control leaves
    // before this line and the list stays on the attendance it was showing.
    Evolucoes->close();
    m_cps = cps;
    // Without an attendance there is nothing to list nor to write to.
    if (cps > 0) {
        Evolucoes->setParam(QStringLiteral("CODIGOCPS"), cps);
        Evolucoes->open();
    }
    estado();
}

void TEvolucoesPrescricao::abreSinaisVitais(int cps)
{
    // The sums are read again every time: rows written since the last
    // reading (here or at another station) count in the balance shown.
    Balanco->close();
    Balanco->setSqlLine(5, QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS"));
    Balanco->setParam(QStringLiteral("CODIGOCPS"), cps);
    Balanco->open();
    Evolucao->close();
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), cps);
    Evolucao->setParam(QStringLiteral("TIPO"), QStringLiteral("7"));
    Evolucao->open();
    // The widths are measured on the values shown, so this comes after the rows are open.
    evolPrescAlargaColunas(m_ui->DBGrid19);
    mostraBalanco();
}

// Shows the attendance's totals in four boxes. Gains of 500 oral, 1000 intravenous and 100
// medication give 1600; urine 900, gastro-intestinal 50 and drains 150 give losses of 1100, and
// the balance is 500. Without a row the structure keeps its zeros and the boxes show 0.
void TEvolucoesPrescricao::mostraBalanco()
{
    const bool linha = evolPrescTemLinha(Balanco);
    const evolucaoprescricao::Fluidos f = linha ? evolucaoprescricao::LeFluidos(Balanco) : evolucaoprescricao::Fluidos{};
    // The drains have a box of their own and are also part of the losses, so the two boxes must
    // not be added together.
    const qint64 drenos = evolucaoprescricao::TotalDreno(f);
    m_ui->w_Ganhos->setText(QString::number(f.vo + f.iv + f.med + f.sangue));
    m_ui->w_Perdas->setText(QString::number(f.diurese + f.gi + f.hemodialise + drenos));
    m_ui->w_Drenos->setText(QString::number(drenos));
    m_ui->w_Balanco->setText(QString::number(evolucaoprescricao::BalancoAcumulado(f)));
}

void TEvolucoesPrescricao::gravaPendente()
{
    // The post runs the same handlers as the save button, including the commit and the new reading
    // of the list. Nothing happens when no row is being typed.
    if (evolPrescEditando(Evolucoes)) Evolucoes->post();
}

// ------------------------------------------------------------------ rules

void TEvolucoesPrescricao::EvolucoesAfterInsert(db::DataSet& ds)
{
    const QDateTime agora = QDateTime::currentDateTime();
    // This number is only provisional: EvolucoesBeforePost clears it and the generator gives the
    // stored one. Nothing may keep it as a reference to the row.
    regra::poe(&ds, "EVOLUCAO", static_cast<int>(ProximoCodigo(QStringLiteral("GEN_EVOLUCAO"))));
    // The header's attendance comes first; the one the list was opened with serves when the header
    // has no row.
    regra::poe(&ds, "CODIGOCPS", atendimento() > 0 ? atendimento() : m_cps);
    regra::poe(&ds, "DATAHORA", agora);
    regra::poe(&ds, "DATA1", agora);
    // The version is cut to 20 characters and the station's address to 16, here and in the change
    // stamps of EvolucoesAfterEdit.
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
    regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
    // IV is one of the columns the attendance's balance sums over its rows, so a written evolution
    // starts with no fluid in it.
    regra::poe(&ds, "IV", 0);
    regra::poe(&ds, "IMPRESSO", QStringLiteral("N"));
    regra::poe(&ds, "USER1", evolPrescUsuario().toInt());
}

void TEvolucoesPrescricao::EvolucoesAfterEdit(db::DataSet& ds)
{
    // A change is stamped in the second set of columns, so the author and time in USER1 and DATA1
    // stay as first written.
    regra::poe(&ds, "USER2", evolPrescUsuario().toInt());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
}

void TEvolucoesPrescricao::guardaDono(db::DataSet& ds, bool alterar)
{
    const QString autor = regra::tx(&ds, "USER1").trimmed();
    std::optional<QString> nomeAutor;
    // The author's name is read only when someone else wrote the row. It stays unset when the user
    // row no longer exists, which Dono can tell apart from an empty name.
    if (autor != evolPrescUsuario() && !autor.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), autor.toInt());
        q.open();
        if (!q.isEmpty()) nomeAutor = q.field(0)->asString().trimmed();
    }
    const evolucaoprescricao::GuardaDono g = evolucaoprescricao::Dono(autor, evolPrescUsuario(), evolPrescNomeUsuario(), nomeAutor,
                                                                      EvolucaoEletro == QLatin1String("S"), alterar);
    // Notice and refusal are separate results: the notice may be shown and the operation still go
    // on. When it is refused, the exception stops the dataset before it changes state or deletes.
    if (!g.aviso.isEmpty()) ui::information(g.aviso);
    if (g.recusa) throw db::Abort();
}

void TEvolucoesPrescricao::EvolucoesBeforeEdit(db::DataSet& ds)
{
    // Ownership is tested before the deadline, so another user's old evolution brings up the
    // ownership notice first.
    guardaDono(ds, true);
    if (evolucaoprescricao::PrazoEsgotado(regra::data(&ds, "DATAHORA"), QDateTime::currentDateTime(), TravaEvolucao24h == QLatin1String("S")))
        regra::recusa(ui::MsgKind::Warning, QString::fromUtf8(evolucaoprescricao::kTextoPrazo));
}

// Only the ownership test runs before a delete; the deadline belongs to changes.
void TEvolucoesPrescricao::EvolucoesBeforeDelete(db::DataSet& ds) { guardaDono(ds, false); }

void TEvolucoesPrescricao::EvolucoesBeforePost(db::DataSet& ds)
{
    const int usuario = evolPrescUsuario().toInt();
    // For users without the "S" permission, a row with no author takes the logged user as author,
    // and a row that has one records the user as the last to change it. A new row already has its
    // author from EvolucoesAfterInsert, so here it gets USER2 as well.
    if (EvolucaoEletro != QLatin1String("S")) {
        if (regra::tx(&ds, "USER1").trimmed().isEmpty()) regra::poe(&ds, "USER1", usuario);
        else regra::poe(&ds, "USER2", usuario);
    }
    if (ds.state() == db::State::Insert) {
        // The generator draws the stored number when the row is written.
        ds.fieldByName(QStringLiteral("EVOLUCAO"))->clear();
        // The author of a new row is set again at the save, so whatever the kind dialog or a copy
        // put there does not count.
        regra::poe(&ds, "USER1", usuario);
    }
}

void TEvolucoesPrescricao::recarrega(db::DataSet& ds)
{
    // The commit comes before the new reading, and the bookmark is taken before the close, because
    // closing loses the position. The list then returns to the same row if the bookmark still
    // holds.
    SGBD()->TransFatura->commitRetaining();
    const db::Bookmark onde = ds.bookmark();
    ds.close();
    ds.open();
    if (onde.valid()) ds.gotoBookmark(onde);
    estado();
}

void TEvolucoesPrescricao::ArquivoAfterPost(db::DataSet& ds) { recarrega(ds); }

void TEvolucoesPrescricao::ArquivoAfterDelete(db::DataSet& ds) { recarrega(ds); }

// ------------------------------------------------------------------ buttons

void TEvolucoesPrescricao::BotaoIncluirEvolucaoClick()
{
    if (!Evolucoes->active()) return;
    // The dialog is made once and kept, but its datasets are handed over at each click. It appends
    // the row itself, so a refusal here leaves the list untouched.
    if (!m_escolha) m_escolha = new TEscolhaTipoEvolucao(m_janela);
    m_escolha->Evolucoes = Evolucoes;
    m_escolha->Prescricao = m_janela->NotaMed;
    if (!mostraEscolha(*m_escolha)) return;
    m_ui->w_Texto1->setFocus();
}

void TEvolucoesPrescricao::BotaoCopiaEvolucaoClick()
{
    if (!evolPrescTemLinha(Evolucoes)) return;
    // The values are taken before append(), which moves the dataset to a new blank row.
    const QVariant conteudo = Evolucoes->fieldByName(QStringLiteral("CONTEUDO"))->value();
    const QString tipoMed = regra::tx(Evolucoes, "TIPOMED").trimmed();
    Evolucoes->append();
    regra::poe(Evolucoes, "CONTEUDO", conteudo);
    regra::poe(Evolucoes, "TIPOMED", tipoMed.isEmpty() ? QVariant() : QVariant(tipoMed));
    // A copy gets kind "2" whatever the kind of the evolution it came from. It is still only being
    // typed at this point and is stored by the save button, or by gravaPendente.
    regra::poe(Evolucoes, "TIPO", QStringLiteral("2"));
    regra::poe(Evolucoes, "USER1", evolPrescUsuario().toInt());
    ui::warning(QStringLiteral("Cópia realizada com sucesso"));
    m_ui->w_Texto1->setFocus();
}

void TEvolucoesPrescricao::BotaoAlterarEvolucaoClick()
{
    if (!evolPrescTemLinha(Evolucoes)) return;
    // The ownership and deadline rules run inside edit(); a refusal throws, so the focus does not
    // move to the text.
    Evolucoes->edit();
    m_ui->w_Texto1->setFocus();
}

void TEvolucoesPrescricao::BotaoGravaEvolucaoClick()
{
    if (!evolPrescEditando(Evolucoes)) return;
    Evolucoes->post();
    // The list runs from newest to oldest, so the first row is the most recent evolution. The
    // reload after the save had returned to the row just saved.
    Evolucoes->first();
}

void TEvolucoesPrescricao::NaoConfirmarEvolucaoClick()
{
    if (!evolPrescEditando(Evolucoes)) return;
    if (!ui::confirm(QStringLiteral("Cancelar Atualizações na Evolução?"))) return;
    Evolucoes->cancel();
}

void TEvolucoesPrescricao::BotaoDeletarEvolucaoClick()
{
    if (!evolPrescTemLinha(Evolucoes)) return;
    if (!ui::confirm(QStringLiteral("Excluir Evolução?"))) return;
    // The ownership test runs inside remove(), after the question; the commit and reload follow in
    // ArquivoAfterDelete.
    Evolucoes->remove();
}

void TEvolucoesPrescricao::BitBtn84Click()
{
    // The attendance the list was opened with comes first, and the header's serves when the list
    // has none. With neither there is nothing to print.
    const int cps = m_cps > 0 ? m_cps : atendimento();
    if (cps <= 0) return;
    // The period and author are chosen in the selection the inpatient record uses; kept, so the last choice is offered again.
    if (!m_filtro) {
        m_filtro = new TFiltroLancEvolucao(m_janela);
        m_filtro->setWindowTitle(QStringLiteral("Todos"));
    }
    m_filtro->pcodigocps = QString::number(cps);
    // The attendance and the user list are renewed at each opening, since the kept dialog may have
    // served another attendance before.
    m_filtro->carregaUsuarios(Sessao().UsuarioEmUso.toInt());
    if (m_filtro->exec() != QDialog::Accepted) return;
    if (!m_ficha) m_ficha = new TFicha_EvolucaoRetrato(this);
    // A period without evolutions ends here with a notice, before a document is made.
    if (!m_ficha->AbrePeriodo(cps, QString(), m_filtro->de(), m_filtro->ate(), m_filtro->usuario()))
        return ui::information(QStringLiteral("Nenhuma evolução para imprimir"));
    m_ficha->I = 10;
    mostraImpressao(m_ficha->Documento(), m_filtro->imprimir());
}
