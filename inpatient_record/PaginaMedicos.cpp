/*
 * Adds four pages to the physicians' record: three lists typed directly in a grid and one
 * read-only page on antibiotics and cultures. Small helpers build the datasets, grids and pages,
 * and the constructor joins them through dataset events that fill in new rows, demand rights and
 * turn away empty ones. The window drives it by calling abre with the page shown: rows still being
 * typed are settled first, then that page's data is opened and the rest closed. The attendance is
 * not stored but asked for through a function each time, so a reopened list follows the window.
 */
#include "inpatient_record/PaginaMedicos.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtGui/QPalette>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace paginamedicos {

// Plain-text form of the antibiotic courses, one line for each between two rules. With no courses
// the heading and the two rules remain, so the result is never empty.
QStringList tabelaAntibioticos(const QList<evolucaoprescricao::Curso>& cursos)
{
    QStringList linhas;
    linhas << core::CompletaEspacos(QStringLiteral("MEDICAMENTO"), 60) + QLatin1Char('|') + core::CompletaEspacos(QStringLiteral("INICIAL"), 12) +
                  QLatin1Char('|') + core::CompletaEspacos(QStringLiteral("FINAL"), 14);
    linhas << core::RepeteTexto(QStringLiteral("="), 82);
    for (const evolucaoprescricao::Curso& c : cursos)
        linhas << core::CompletaEspacos(c.medicamento.trimmed(), 60) + QLatin1Char('|') + core::CompletaEspacos(c.textoInicio(), 12) + QLatin1Char('|') +
                      core::CompletaEspacos(c.textoFim(), 12);
    linhas << core::RepeteTexto(QStringLiteral("="), 82);
    return linhas;
}

// `linha` identifies the exam row and `atendimento` the attendance: 7 and 42 give
// wcindice=7&indice=42, followed by three fixed items. The path added starts with a slash, so the
// base is expected without one at its end.
QUrl enderecoCultura(const QString& base, qint64 linha, qint64 atendimento)
{
    QUrl endereco(base.trimmed() + QStringLiteral("/laudos/laudo.asp"));
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("wcindice"), QString::number(linha));
    consulta.addQueryItem(QStringLiteral("indice"), QString::number(atendimento));
    consulta.addQueryItem(QStringLiteral("TIPO"), QStringLiteral("L"));
    consulta.addQueryItem(QStringLiteral("LOG"), QStringLiteral("N"));
    consulta.addQueryItem(QStringLiteral("TRAVAR"), QStringLiteral("N"));
    endereco.setQuery(consulta);
    return endereco;
}

}  // namespace paginamedicos

namespace {

const char* const kPagMedPrograma = "Evolucao Medica";

// Titles go through UTF-8 because they carry accents, as in "Concentração"; field names are plain
// ASCII.
ui::GridColumn pagMedColuna(const char* campo, const char* titulo, int largura)
{
    return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
}

int pagMedUsuario() { return Sessao().UsuarioEmUso.toInt(); }

// A list of one attendance's rows of a clinical table, written column by
// column, its key drawn from the generator when the row is stored.
db::DataSet* pagMedTabela(QObject* dono, db::Transaction* tr, const char* nome, const char* tabela, const char* gerador, const QStringList& colunas,
                          const char* ordem)
{
    auto* ds = new db::DataSet(SGBD()->Fatura, tr, dono);
    ds->setObjectName(QLatin1String(nome));
    const QString t = QLatin1String(tabela);
    ds->setSql(QStringList{QStringLiteral("SELECT * FROM ") + t, QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"), QLatin1String(ordem)});
    // Three pieces of SQL grow together from the same column list. For DROGA and ML they become ",
    // DROGA, ML", then ", :DROGA, :ML", and "DROGA = :DROGA, ML = :ML". The first two begin with a
    // comma because INDICE comes before them in the insert; the third stands alone after SET and
    // must not.
    QString lista, valores, atribuicoes;
    for (const QString& c : colunas) {
        lista += QStringLiteral(", ") + c;
        valores += QStringLiteral(", :") + c;
        atribuicoes += (atribuicoes.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = :") + c;
    }
    ds->setInsertSql(QStringLiteral("INSERT INTO %1 (INDICE%2) VALUES (:INDICE%3)").arg(t, lista, valores));
    // The row is located by the key it had when read, through OLD_INDICE. INDICE itself is not
    // among the assigned columns, so an edit cannot change it.
    ds->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE INDICE = :OLD_INDICE").arg(t, atribuicoes));
    ds->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE INDICE = :OLD_INDICE").arg(t));
    ds->setRefreshSql(QStringLiteral("SELECT * FROM %1 WHERE INDICE = :INDICE").arg(t));
    ds->keyFields = QStringLiteral("INDICE");
    // Drawing the key at posting time means that a row started and then dropped uses up no number.
    ds->generatorField = {QStringLiteral("INDICE"), QLatin1String(gerador), 1, db::DataSet::GeneratorField::Apply::OnPost};
    return ds;
}

ui::DBGrid* pagMedGrade(QWidget* pagina, const char* nome, db::DataSet* ds, const QList<ui::GridColumn>& colunas)
{
    auto* grade = new ui::DBGrid(pagina);
    grade->setObjectName(QLatin1String(nome));
    // The data source belongs to the grid and goes away with it, while the dataset belongs to the
    // page object.
    grade->setDataSource(new db::DataSource(ds, grade));
    grade->setColumns(colunas);
    grade->setOddRowColor(QColor(238, 244, 253));
    grade->setTitleColor(QColor(61, 114, 173));
    grade->setEditable(true);
    pagina->layout()->addWidget(grade);
    auto* dica = new QLabel(QStringLiteral("Ins: nova linha    Ctrl+Del: excluir a linha    Esc: desfazer a linha"), pagina);
    dica->setObjectName(QLatin1String(nome) + QStringLiteral("Dica"));
    pagina->layout()->addWidget(dica);
    return grade;
}

// Creates the page with its vertical layout already in place. pagMedGrade and the constructor add
// to that layout without testing it, so the page must be made before its content.
QWidget* pagMedPagina(QTabWidget* paginas, const char* nome, const QString& titulo, int posicao)
{
    auto* p = new QWidget(paginas);
    p->setObjectName(QLatin1String(nome));
    // The four pages carry the same program name, and their grids are what is handed over later
    // when a right is demanded.
    p->setProperty("programa", QLatin1String(kPagMedPrograma));
    p->setProperty("semEvolucao", true);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    paginas->insertTab(posicao, p, titulo);
    return p;
}

}  // namespace

// Builds everything closed; the first reading happens when abre is called. The three typed lists
// and the queries share the caller's transaction, and `aposGravar` runs after a row of those lists
// is stored or deleted. The parent is the page control, so this object lives as long as the tabs.
TPaginaMedicos::TPaginaMedicos(db::Transaction* transacao, std::function<QString()> atendimento, QTabWidget* paginas,
                               std::function<void(db::DataSet&)> aposGravar)
    : QObject(paginas), m_atendimento(std::move(atendimento)), m_paginas(paginas)
{
    setObjectName(QStringLiteral("PaginaMedicos"));
    abreEndereco = [](const QUrl& u) { AbreEndereco(u); };
    // After the newborn's evolutions, or at the end.
    int posicao = paginas->count();
    for (int i = 0; i < paginas->count(); ++i)
        if (paginas->widget(i)->objectName() == QLatin1String("TabEvoMedRN")) posicao = i;

    // The column list decides what is written: a field shown in the grid but missing here would be
    // read and never stored.
    Drogas = pagMedTabela(this, transacao, "Drogas", "DROGASCONTINUAS", "GEN_DROGASCONTINUAS",
                          {QStringLiteral("DROGA"), QStringLiteral("ML"), QStringLiteral("CONCENTRACAO"), QStringLiteral("CODIGOCPS"),
                           QStringLiteral("DATA")},
                          "ORDER BY DATA DESC");
    Ventilacao = pagMedTabela(this, transacao, "Ventilacao", "VENTILACAO", "GEN_VENTILACAO",
                              {QStringLiteral("PEP"), QStringLiteral("FIO2"), QStringLiteral("RELACAO"), QStringLiteral("RAMSEY"),
                               QStringLiteral("CODIGOCPS"), QStringLiteral("TIPOVENT"), QStringLiteral("OBS"), QStringLiteral("MODO"),
                               QStringLiteral("DATA"), QStringLiteral("MECANICA"), QStringLiteral("USER1"), QStringLiteral("USER2"),
                               QStringLiteral("IP"), QStringLiteral("IP1"), QStringLiteral("VERSAO"), QStringLiteral("VERSAO1"),
                               QStringLiteral("DATAUSER1"), QStringLiteral("DATAUSER2")},
                              "ORDER BY INDICE DESC");
    Acentral = pagMedTabela(this, transacao, "Acentral", "ACENTRAL", "GEN_ACENTRAL",
                            {QStringLiteral("ACENTRAL"), QStringLiteral("PAM"), QStringLiteral("FOLEY"), QStringLiteral("ENTERAL"),
                             QStringLiteral("SORENSEN"), QStringLiteral("TUBOTRAQUEAL"), QStringLiteral("DRENOABD"), QStringLiteral("CODIGOCPS"),
                             QStringLiteral("DATA")},
                            "ORDER BY INDICE DESC");
    for (db::DataSet* ds : {Drogas, Ventilacao, Acentral}) {
        ds->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
        ds->afterPost = aposGravar;
        ds->afterDelete = aposGravar;
    }
    // These three hold a day without time, so they are shown and typed as dates, unlike DATA,
    // which also has the hour.
    for (const char* c : {"ENTERAL", "SORENSEN", "TUBOTRAQUEAL"}) {
        db::Field* f = Acentral->addField(QLatin1String(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/9999;1;_");
    }

    // The position advances after each page, which keeps the pages side by side in this order.
    // With five pages and no "TabEvoMedRN", they receive the indexes 5, 6, 7 and 8.
    TabDrogasContinuas = pagMedPagina(paginas, "TabDrogasContinuas", QStringLiteral("Drogas Contínuas"), posicao++);
    DBGridDrogas = pagMedGrade(TabDrogasContinuas, "DBGridDrogas", Drogas,
                               {pagMedColuna("DATA", "Data", 125), pagMedColuna("DROGA", "Droga", 260), pagMedColuna("ML", "ml / h", 80),
                                pagMedColuna("CONCENTRACAO", "Concentração", 160)});
    TabVentilacao = pagMedPagina(paginas, "TabVentilacao", QStringLiteral("Ventilação"), posicao++);
    gridVent = pagMedGrade(TabVentilacao, "gridVent", Ventilacao,
                           {pagMedColuna("DATA", "Data", 125), pagMedColuna("TIPOVENT", "Tipo Vent.", 90), pagMedColuna("OBS", "Observ.", 120),
                            pagMedColuna("MODO", "Modo", 100), pagMedColuna("PEP", "PEEP", 60), pagMedColuna("FIO2", "FiO2", 60),
                            pagMedColuna("RELACAO", "Relação", 70), pagMedColuna("RAMSEY", "Ramsey", 60)});
    // The two pick lists supply fixed texts for the cells of TIPOVENT and OBS; the other columns
    // of this grid are typed freely.
    ui::GridEditor tipoVent;
    tipoVent.pickList = QStringList{QStringLiteral("Espontânea"), QStringLiteral("Mecânica")};
    gridVent->setFieldEditor(QStringLiteral("TIPOVENT"), tipoVent);
    ui::GridEditor obs;
    obs.pickList = QStringList{QStringLiteral("Sem O2"), QStringLiteral("com Cateter O2 ")};
    gridVent->setFieldEditor(QStringLiteral("OBS"), obs);
    TabOutrasInformacoes = pagMedPagina(paginas, "TabOutrasInformacoes", QStringLiteral("Outras Informações"), posicao++);
    GridOutInf = pagMedGrade(TabOutrasInformacoes, "GridOutInf", Acentral,
                             {pagMedColuna("DATA", "Data", 125), pagMedColuna("ACENTRAL", "A. Central", 160), pagMedColuna("PAM", "P.A.M.", 90),
                              pagMedColuna("FOLEY", "Foley", 90), pagMedColuna("ENTERAL", "Enteral", 80), pagMedColuna("SORENSEN", "Sorensen", 80),
                              pagMedColuna("TUBOTRAQUEAL", "Tubo Traquel", 90), pagMedColuna("DRENOABD", "Dreno Abd", 110)});

    // A new row receives its attendance and the present moment. Without CODIGOCPS it would be
    // missing from the list at the next opening, which selects by that field. Neither value counts
    // as typed by the user, so temDigitado leaves both out.
    const auto novaLinha = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", numero());
        regra::poe(&ds, "DATA", QDateTime::currentDateTime());
    };
    Drogas->onNewRecord = novaLinha;
    Acentral->onNewRecord = novaLinha;
    // The ventilation list also records who created the row, when, at which station and with which
    // version. The common filling is captured by value, because the local function ends with the
    // constructor. The texts are cut to 16 and 20 characters.
    Ventilacao->onNewRecord = [novaLinha](db::DataSet& ds) {
        novaLinha(ds);
        regra::poe(&ds, "USER1", pagMedUsuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
    };
    // An edit fills the second set of authorship fields and leaves the first untouched, so the
    // creator of the row stays known after changes by others.
    Ventilacao->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", pagMedUsuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    };
    const struct {
        db::DataSet* ds;
        ui::DBGrid* grade;
    } grades[] = {{Drogas, DBGridDrogas}, {Ventilacao, gridVent}, {Acentral, GridOutInf}};
    for (const auto& g : grades) {
        // The pointer is copied out of the array before the handlers capture it, since the array
        // ends with the constructor while the handlers stay on the datasets.
        ui::DBGrid* grade = g.grade;
        // The physicians' rights rule the rows, whoever typed them.
        g.ds->beforeInsert = [grade](db::DataSet&) {
            ExigeDireito(grade, "INCLUIR");
        };
        g.ds->beforeEdit = [grade](db::DataSet&) { ExigeDireito(grade, "ALTERAR"); };
        g.ds->beforeDelete = [grade](db::DataSet&) { ExigeDireito(grade, "EXCLUIR"); };
        // Runs before a row is stored, whether the user left it in the grid or resolvePendente
        // posted it. The right comes first, then the test for an empty new row.
        g.ds->beforePost = [this, grade](db::DataSet& ds) {
            ExigeDireitoDeGravar(grade, ds);
            // A new row nobody typed in is not stored (left for another row, say): it is dropped.
            if (ds.state() == db::State::Insert && !temDigitado(&ds)) {
                // The row cannot be cancelled from inside its own posting, so the cancel waits for
                // the event loop. The dataset is the timer's context, so nothing runs if it is
                // destroyed meanwhile. The state is tested again because the row may already have
                // been dropped by a change of page.
                QTimer::singleShot(0, &ds, [d = &ds] {
                    if (d->state() == db::State::Insert) ui::runGuarded([d] { d->cancel(); });
                });
                // Stops the posting under way, so the empty row never reaches the table.
                db::abort();
            }
        };
    }
    // "CCIH/Infecto".
    TabCCIH = pagMedPagina(paginas, "TabCCIH", QStringLiteral("CCIH/Infecto"), posicao++);
    TSGBD& s = *SGBD();
    // A medicine is an antibiotic by its kit's mark or by a stock item of the kit marked so.
    const QString antibiotico = QStringLiteral(
        "(EXISTS (SELECT 1 FROM PACOTE2 P2 INNER JOIN MATMED M ON (M.CODIGOMM = P2.CODIGO) WHERE P2.PACOTE = N2.A_KITS AND M.ANTIBIOTICO = 'S') "
        "OR EXISTS (SELECT 1 FROM PACOTE1 P1 WHERE P1.PACOTE = N2.A_KITS AND P1.ANTIBIOTICO = 'S'))");
    TabAntibioticos1 = new db::Query(s.Fatura, transacao, this);
    TabAntibioticos1->setObjectName(QStringLiteral("TabAntibioticos1"));
    // One row per medicine and day: two prescriptions of the same medicine on one day count once,
    // thanks to the cast to a date and DISTINCT. The order by medicine and then day, oldest first,
    // is the one in which the days are handed over to be joined into courses.
    TabAntibioticos1->setSql(QStringList{QStringLiteral("SELECT DISTINCT CAST(N.DATAHORA AS DATE) AS DATAHORA, N2.MEDICAMENT"),
                                         QStringLiteral("FROM NOTAMED2 N2 INNER JOIN NOTAMED N ON (N.A_NOTAMED = N2.A_NOTAMED)"),
                                         QStringLiteral("WHERE N.CODIGOCPS = :CODIGOCPS AND ") + antibiotico, QStringLiteral("ORDER BY 2, 1")});
    TabAntibioticos = new db::Query(s.Fatura, transacao, this);
    TabAntibioticos->setObjectName(QStringLiteral("TabAntibioticos"));
    // The same selection in detail, with dose, route and suspension, for the grid beside the map.
    // It is ordered by medicine with the newest day first, the reverse of the query above.
    TabAntibioticos->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT N.A_NOTAMED, N.CODIGOCPS, CAST(N.DATAHORA AS DATE) AS DATAHORA, N2.MEDICAMENT, N2.QUANTIDADE, N2.POSOLOGIA, "
                       "N2.VIA, N2.SUSPENSO"),
        QStringLiteral("FROM NOTAMED2 N2 INNER JOIN NOTAMED N ON (N.A_NOTAMED = N2.A_NOTAMED)"),
        QStringLiteral("WHERE N.CODIGOCPS = :CODIGOCPS AND ") + antibiotico, QStringLiteral("ORDER BY 4, 3 DESC")});
    TabAntibioticos->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    MapaCultura = new db::Query(s.Fatura, transacao, this);
    MapaCultura->setObjectName(QStringLiteral("MapaCultura"));
    // Cultures are recognised by the service name: "UROCULTURA" matches, "HEMOGRAMA" does not. The
    // report comes by a left join, so an exam without one is still listed with NUMLAUDO null,
    // which SpeedButton19Click tests. A missing group becomes '00', because joining a null to the
    // code would make the whole code null.
    MapaCultura->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT C2.INDICE, L.INDICE AS NUMLAUDO, C2.DATA, C2.HORA, L.ASSINATURA1, S.A_NOME AS NOMEPROCEDIMENTO,"),
        QStringLiteral("COALESCE(C2.GRUPOSUS,'00')||C2.CODIGOAMB AS CODIGOAMB, C2.CODIGOCPS2"), QStringLiteral("FROM CPS2 C2"),
        QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=C2.CODIGOCPS2)"), QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV=C2.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2=C2.INDICE)"),
        QStringLiteral("WHERE C2.CODIGOCPS2=:CODIGOCPS AND (S.A_TIPO='E') AND (S.A_NOME LIKE '%CULTURA%' OR S.A_NOME LIKE '%ANTIBIOG%')"),
        QStringLiteral("ORDER BY C2.DATA DESC, C2.CODIGOCPS2 DESC")});
    MapaCultura->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    MapaCultura->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");

    auto* topo = new QHBoxLayout;
    // A plain table and not a database grid, since the courses are calculated in memory and belong
    // to no dataset.
    StringGrid1 = new QTableWidget(0, 3, TabCCIH);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Antibiotico"), QStringLiteral("Inicio"), QStringLiteral("Fim")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setColumnWidth(0, 191);
    StringGrid1->setColumnWidth(1, 65);
    StringGrid1->setColumnWidth(2, 64);
    // The three columns add up to 320, and 24 more are left for the frame and a scroll bar.
    StringGrid1->setFixedWidth(191 + 65 + 64 + 24);
    topo->addWidget(StringGrid1);
    DBGrid9 = new ui::DBGrid(TabCCIH);
    DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
    DBGrid9->setDataSource(new db::DataSource(TabAntibioticos, DBGrid9));
    DBGrid9->setColumns({pagMedColuna("A_NOTAMED", "Prescrição", 70), pagMedColuna("DATAHORA", "Data", 80),
                         pagMedColuna("MEDICAMENT", "Descrição", 260), pagMedColuna("QUANTIDADE", "Quantidade", 70),
                         pagMedColuna("POSOLOGIA", "Posologia", 90), pagMedColuna("VIA", "Via", 70), pagMedColuna("SUSPENSO", "Suspenso", 60)});
    DBGrid9->setOddRowColor(QColor(238, 244, 253));
    topo->addWidget(DBGrid9, 1);
    // The cast relies on pagMedPagina, which gives its pages a vertical layout.
    auto* lay = static_cast<QVBoxLayout*>(TabCCIH->layout());
    auto* faixa1 = new QLabel(QStringLiteral("Antibióticos"), TabCCIH);
    faixa1->setObjectName(QStringLiteral("PanelAntibioticos"));
    faixa1->setStyleSheet(QStringLiteral("background:#3d72ad;color:white;font-weight:bold;padding:3px"));
    lay->addWidget(faixa1);
    lay->addLayout(topo, 1);
    auto* faixa2 = new QLabel(QStringLiteral("Culturas"), TabCCIH);
    faixa2->setObjectName(QStringLiteral("PanelCulturas"));
    faixa2->setStyleSheet(faixa1->styleSheet());
    lay->addWidget(faixa2);
    DBGrid8 = new ui::DBGrid(TabCCIH);
    DBGrid8->setObjectName(QStringLiteral("DBGrid8"));
    DBGrid8->setDataSource(new db::DataSource(MapaCultura, DBGrid8));
    DBGrid8->setColumns({pagMedColuna("INDICE", "Indice", 60), pagMedColuna("NUMLAUDO", "Laudo", 60), pagMedColuna("DATA", "Data", 80),
                         pagMedColuna("HORA", "Hora", 50), pagMedColuna("ASSINATURA1", "Assinado", 90),
                         pagMedColuna("NOMEPROCEDIMENTO", "Descrição do Procedimento", 300), pagMedColuna("CODIGOAMB", "Codigo", 90)});
    DBGrid8->setOddRowColor(QColor(238, 244, 253));
    lay->addWidget(DBGrid8, 1);
    auto* laudo = new QPushButton(QStringLiteral("Exibir laudo"), TabCCIH);
    laudo->setObjectName(QStringLiteral("SpeedButton19"));
    connect(laudo, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton19Click(); }));
    lay->addWidget(laudo, 0, Qt::AlignLeft);

    // Hidden where the company turns them off.
    const struct {
        QWidget* pagina;
        const char* parametro;
    } chaves[] = {{TabDrogasContinuas, "ExibeTabEvolDrograsContinua"},
                  {TabVentilacao, "ExibeTabEvolVentilacao"},
                  {TabOutrasInformacoes, "ExibeTabEvolOutras"},
                  {TabCCIH, "ExibeTabEvolCCIH"}};
    // Only the value N, in either case and with spaces around it, hides a page. A parameter that
    // is empty or says anything else leaves it visible. The hidden page still exists, so its
    // pointer and the tab indexes stay valid.
    for (const auto& c : chaves)
        if (LeParametro(QLatin1String(c.parametro)).trimmed().toUpper() == QLatin1String("N")) paginas->setTabVisible(paginas->indexOf(c.pagina), false);
    connect(paginas, &QTabWidget::currentChanged, this, [this] { DestacaAbaMedica(); });
    // Called once by hand because the tab already in front at this point sends no change signal.
    DestacaAbaMedica();
}

// Goes over the whole bar and not just the new tab, so the one left behind returns to the normal
// colour of the palette.
void TPaginaMedicos::DestacaAbaMedica()
{
    QTabBar* barra = m_paginas->tabBar();
    for (int i = 0; i < barra->count(); ++i)
        barra->setTabTextColor(i, i == m_paginas->currentIndex() ? QColor(0, 0, 160) : barra->palette().color(QPalette::WindowText));
}

TPaginaMedicos::~TPaginaMedicos() = default;

// Asked from the window at each use. Text that is empty or not a number gives 0, which is then
// used as the attendance.
qint64 TPaginaMedicos::numero() const { return m_atendimento().trimmed().toLongLong(); }

bool TPaginaMedicos::ehPagina(QWidget* pagina) const
{
    return pagina && (pagina == TabDrogasContinuas || pagina == TabVentilacao || pagina == TabOutrasInformacoes || pagina == TabCCIH);
}

// Closing first is what makes the new attendance take effect, as the parameter is read at opening.
// The datasets of the typed lists pass through here as well as the plain queries.
void TPaginaMedicos::reabre(db::Query* q)
{
    q->close();
    q->setParam(QStringLiteral("CODIGOCPS"), numero());
    q->open();
}

// Called on a change of page or attendance. A page that is not one of the four matches nothing, so
// everything ends up closed.
void TPaginaMedicos::abre(QWidget* pagina)
{
    const struct {
        QWidget* pagina;
        db::DataSet* ds;
    } listas[] = {{TabDrogasContinuas, Drogas}, {TabVentilacao, Ventilacao}, {TabOutrasInformacoes, Acentral}};
    for (const auto& l : listas) {
        // Must come before the reopening or closing below, which would lose a row still being
        // typed. The row received its CODIGOCPS when it was started, so it is stored under that
        // attendance even if the window has already moved to another.
        resolvePendente(l.ds);
        if (l.pagina == pagina) reabre(l.ds);
        else l.ds->close();
    }
    if (pagina == TabCCIH) {
        // The map is rebuilt on each visit, so prescriptions made since the last one appear. It
        // opens the two queries that the other branch closes.
        MontaMapaAntibioticos();
    } else {
        TabAntibioticos->close();
        MapaCultura->close();
    }
}

// The null page matches no list, so pending rows are settled and every dataset of the pages is
// closed.
void TPaginaMedicos::fecha() { abre(nullptr); }

// Decides the fate of a row left half typed when its list is about to close. Posting goes through
// beforePost, so the rights still apply; an empty new row is cancelled here directly and does not
// reach the refusal there.
void TPaginaMedicos::resolvePendente(db::DataSet* ds)
{
    if (!ds->active() || (ds->state() != db::State::Insert && ds->state() != db::State::Edit)) return;
    // A new row with nothing typed is dropped; one with anything typed is
    // kept, even without its first column (a ventilation row without PEEP).
    if (ds->state() == db::State::Edit) {
        // An edit without changes is cancelled, which avoids writing the row back for nothing.
        if (ds->modified()) ds->post();
        else ds->cancel();
        return;
    }
    if (temDigitado(ds)) {
        ds->post();
        return;
    }
    ds->cancel();
}

// Tells whether a person filled in anything, looking just at the fields offered for typing in each
// list. A column added to one of the grids must be added here too, or a new row with nothing else
// filled would be dropped as empty.
bool TPaginaMedicos::temDigitado(db::DataSet* ds) const
{
    QStringList digitadas;
    // The comparison is by dataset, and the last branch stands for Acentral. DATA is left out
    // although the grid shows it, because new rows are born with it filled.
    if (ds == Drogas) digitadas = {QStringLiteral("DROGA"), QStringLiteral("ML"), QStringLiteral("CONCENTRACAO")};
    else if (ds == Ventilacao)
        digitadas = {QStringLiteral("PEP"),      QStringLiteral("FIO2"), QStringLiteral("RELACAO"), QStringLiteral("RAMSEY"),
                     QStringLiteral("TIPOVENT"), QStringLiteral("OBS"),  QStringLiteral("MODO")};
    else
        digitadas = {QStringLiteral("ACENTRAL"), QStringLiteral("PAM"),          QStringLiteral("FOLEY"),   QStringLiteral("ENTERAL"),
                     QStringLiteral("SORENSEN"), QStringLiteral("TUBOTRAQUEAL"), QStringLiteral("DRENOABD")};
    for (const QString& c : digitadas) {
        db::Field* f = ds->findField(c);
        // Blanks alone do not count: a droga of three spaces is treated as empty.
        if (f && !f->isNull() && !f->asString().trimmed().isEmpty()) return true;
    }
    return false;
}

// Fills the antibiotic page in two stages: the days become courses for the table on the left, then
// the detailed grid and the cultures are reopened. m_cursos keeps the result for tabelaDoMapa.
void TPaginaMedicos::MontaMapaAntibioticos()
{
    // This query is only a source of pairs of day and medicine; it is read to its end and closed
    // at once, as no grid shows it.
    reabre(TabAntibioticos1);
    QList<evolucaoprescricao::DiaAntibiotico> pares;
    for (TabAntibioticos1->first(); !TabAntibioticos1->eof(); TabAntibioticos1->next())
        pares << evolucaoprescricao::DiaAntibiotico{regra::data(TabAntibioticos1, "DATAHORA").date(), regra::tx(TabAntibioticos1, "MEDICAMENT").trimmed()};
    TabAntibioticos1->close();
    // Today's date is handed over along with the days, so the same prescriptions may give a
    // different map on another day.
    m_cursos = evolucaoprescricao::Cursos(pares, QDate::currentDate());
    StringGrid1->clearContents();
    // The row count follows the courses, and none leaves the table with no rows. The items created
    // below belong to the table, which deletes them when they are cleared or replaced.
    StringGrid1->setRowCount(static_cast<int>(m_cursos.size()));
    for (int i = 0; i < m_cursos.size(); ++i) {
        const evolucaoprescricao::Curso& c = m_cursos.at(i);
        StringGrid1->setItem(i, 0, new QTableWidgetItem(c.medicamento));
        StringGrid1->setItem(i, 1, new QTableWidgetItem(c.textoInicio()));
        StringGrid1->setItem(i, 2, new QTableWidgetItem(c.textoFim()));
    }
    reabre(TabAntibioticos);
    reabre(MapaCultura);
}

// Rebuilds the map before writing it out, so the text matches the present attendance even if the
// page was never shown. As a side effect, the detailed list and the cultures stay open until the
// next call of abre.
QStringList TPaginaMedicos::tabelaDoMapa()
{
    MontaMapaAntibioticos();
    return paginamedicos::tabelaAntibioticos(m_cursos);
}

void TPaginaMedicos::SpeedButton19Click()
{
    if (!MapaCultura->active() || MapaCultura->isEmpty()) return;
    // The exam is listed from the moment it is requested; without a report number there is nothing
    // to open, and the user is told so.
    if (regra::nulo(MapaCultura, "NUMLAUDO")) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("EXAME NÃO LAUDADO AINDA!"));
        return;
    }
    const QString base = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    if (base.isEmpty()) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    // The address takes the exam's own INDICE, not the report number tested above, together with
    // the window's attendance.
    abreEndereco(paginamedicos::enderecoCultura(base, regra::inteiro(MapaCultura, "INDICE"), numero()));
}
