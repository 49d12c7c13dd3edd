/*
 * Runs the window in which nurses keep pressure-injury prevention records: a header row in
 * PELE_INFO, plus a row in PELE for each body region marked on a drawn map. The constructor builds
 * the datasets first, then the widgets bound to them, and opens the data last, so the handlers
 * already have their widgets when rows arrive. From then on the data drives the screen: signals of
 * xRegistro lead to cabecalhoMudou, and those of XPele to regiaoMudou. Clicks on the map save,
 * open or change region rows, which are committed apart from the header. Two flags, m_fechando and
 * m_redesenhando, stop the redraws while the window closes or the regions are read again.
 */
#include "wound_care/PrevencaoLesaoPele.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>

#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "nursing/DadosEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "wound_care/ControlesRegistro.h"
#include "wound_care/FichaPrevencao.h"
#include "wound_care/TextoPrevencao.h"

namespace {

// The include is expanded inside the braces, so the .inc has to hold nothing but string literals
// separated by commas. montaDatasets walks this list and gives the names to registro::comandos
// with the table and its key.
const char* const kPrevInfoColunas[] = {
#include "wound_care/ColunasPrevencaoInfo.inc"
};
// Columns of a region beyond INDICE, PELE and PARTEDOCORPO, which montaDatasets puts in front of
// this list itself.
const char* const kPrevPeleColunas[] = {
#include "wound_care/ColunasPrevencao.inc"
};

QString u8v(const char* t) { return QString::fromUtf8(t); }

// Reads a column as text and answers with an empty string for a null query, a closed or empty one,
// an absent column or a null value, so callers cannot tell these cases apart. An empty query in
// Insert state is let through, because the first row of a table has values to show before it is
// stored.
QString colunaPrev(db::Query* q, const char* nome)
{
    if (!q || !q->active() || (q->isEmpty() && q->state() != db::State::Insert)) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asString() : QString();
}

}  // namespace

// The calls in the try block depend on their order: montaTela binds controls to the sources made
// by montaDatasets, and Pele can only be opened once its SQL and its link to Registro are set. The
// closing regiaoMudou gives the region buttons and the description their first state even if no
// signal has come from Pele.
TPrevencaoLesaoPele::TPrevencaoLesaoPele(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("PELE_INFO"), QStringLiteral("I"), QStringLiteral("INDICE"),
                       QString::fromUtf8("Medidas de Prevenção/Prescrição de Enfermagem"), 2},
                      parent)
{
    setObjectName(QStringLiteral("PrevencaoLesaoPele"));
    setWindowTitle(QString::fromUtf8("Prevenção Lesão de Pele"));
    // The map pick is held in a replaceable function, so BuscaMapaClick can work with another
    // source of attendance numbers. An empty function is accepted there and counts as no choice.
    escolheNoMapa = [this] { return controles::escolheNoMapa(this); };
    try {
        montaDatasets();
        montaTela();
        Pele->open();
        montaRegistro();
        regiaoMudou();
    } catch (...) {
        // The half-built window is taken apart without redrawing anything.
        m_fechando = true;
        // A constructor that throws does not get its own destructor run, so the flag the
        // destructor would have set must be set in this handler before the exception goes on.
        throw;
    }
}

TPrevencaoLesaoPele::~TPrevencaoLesaoPele()
{
    // The datasets die with the window and tell their sources so: nothing
    // of the window is to be redrawn then.
    m_fechando = true;
    // Drops the connections from this source to the window. The datasets are destroyed later than
    // this body, by the base class, and what they signal then must not reach handlers that use
    // labels and the map.
    if (XPele) XPele->disconnect(this);
    if (xRegistro) xRegistro->disconnect(this);
}

// Sets up the header dataset Registro and the region dataset Pele on the same database and
// transaction, each with its SQL, write commands, key generator, hooks and data source. It needs
// the object returned by SGBD() to exist before the window is made.
void TPrevencaoLesaoPele::montaDatasets()
{
    TSGBD& s = *SGBD();
    QStringList info;
    for (const char* c : kPrevInfoColunas) info << QLatin1String(c);
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("PeleInfo"));
    // The condition (1=1) holds for every row, so this query filters nothing by itself; rows come
    // in key order.
    Registro->setSql(QStringList{QStringLiteral("SELECT I.*"), QStringLiteral("FROM PELE_INFO I"), QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY I.INDICE")});
    registro::comandos(Registro, QStringLiteral("PELE_INFO"), QStringLiteral("INDICE"), info);
    // The key is taken from the generator when the record is posted. Until then a new header has
    // no generated INDICE, which is why the regions' beforePost turns down a region without a
    // saved header.
    Registro->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PELE_INFO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* cps = Registro->addField(QStringLiteral("CODIGOCPS"));
    cps->required = true;
    cps->displayLabel = QStringLiteral("Atendimento");
    db::Field* data = Registro->addField(QStringLiteral("DATA"));
    data->required = true;
    data->displayLabel = QStringLiteral("Data");
    data->displayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    // These two columns carry a time as well as a date. The columns in the next loop show the date
    // alone.
    for (const char* c : {"ICPIRAMIDALDATA", "DISPURINARIO"}) Registro->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    for (const char* c : {"FIXADORSNE", "FIXADORSNETROCA", "FIXADORTOT", "FIXADORTOTTORCA", "FIXADORTQT", "FIXADORTQTTROCA", "FIXADORSVF",
                          "FIXADORSVFTROCA", "FIXADORCVC", "FIXADORCVCTROCA", "FIXADORDRENO", "FIXADORDRENOTROCA", "PPECVCINSTALADO", "PRECVCTROCA",
                          "PPCAINSTALADO", "PPCATROCA", "POFTINSTALACAO", "POFTTROCA", "POPCINSTALACAO", "POPCTROCA"})
        Registro->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy");
    // DATA is required, so a new record starts with the current date and time, and of the two
    // fields marked required above only the attendance is left to fill in.
    Registro->onNewRecord = [](db::DataSet& ds) { regra::poe(&ds, "DATA", QDateTime::currentDateTime()); };
    // The check hangs on the dataset and not on a button, so the right to write is asked for at
    // each post, whether it comes from the record bar, from printing or from elsewhere.
    Registro->beforePost = [this](db::DataSet& ds) { ExigeDireitoDeGravar(this, ds); };
    xRegistro = new db::DataSource(Registro, this);
    // With autoEdit off, typing in a header control does not start an edit; the record has to be
    // put in edit or insert state first. XPele is not given this setting and keeps its default.
    xRegistro->autoEdit = false;

    // Unlike the header's list, the row key, the link to the header and the body part are added
    // here by hand. The column PELE bears the name of its table but holds the key of the PELE_INFO
    // record the region belongs to.
    QStringList pele{QStringLiteral("INDICE"), QStringLiteral("PELE"), QStringLiteral("PARTEDOCORPO")};
    for (const char* c : kPrevPeleColunas) pele << QLatin1String(c);
    Pele = new db::DataSet(s.Fatura, s.TransFatura, this);
    Pele->setObjectName(QStringLiteral("Pele"));
    // INDICE means two things in this query: the parameter :INDICE is the key of the header
    // record, matched against P.PELE, while P.INDICE is the region's own key and gives the order
    // of the rows.
    Pele->setSql(QStringList{QStringLiteral("SELECT P.* FROM PELE P"), QStringLiteral("WHERE P.PELE = :INDICE"), QStringLiteral("ORDER BY P.INDICE")});
    registro::comandos(Pele, QStringLiteral("PELE"), QStringLiteral("INDICE"), pele);
    // Every region gets its own key from the generator when it is saved.
    Pele->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PELE"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    controles::ligaRegioes(Pele, Registro, xRegistro);
    // Two checks run before a region is stored: the user's right to write, then the link to the
    // header. A null link, 0 or a negative number is refused, since a header gets its key only
    // when posted and a region stored earlier would belong to no record.
    Pele->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        // A region hangs from a saved record: never from record 0.
        if (ds.fieldByName(QStringLiteral("PELE"))->isNull() || ds.fieldByName(QStringLiteral("PELE"))->asInteger() <= 0)
            regra::recusa(ui::MsgKind::Warning, QString::fromUtf8("Grave o registro antes de marcar as regiões."));
    };
    // Each stored region is committed at once, so it stays even if the header is cancelled later.
    // The retaining form keeps the transaction going for the datasets open on it. Registro works
    // in the same transaction, so whatever it has posted there is committed along with the region.
    Pele->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Pele->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    XPele = new db::DataSource(Pele, this);
}

// Builds the daily inspection page. Its controls carry column names only; montaTela binds them to
// the header source afterwards.
QWidget* TPrevencaoLesaoPele::montaAvaliacao()
{
    auto* inspecao = controles::marcas("GrupoInspecao", "Inspeção diária de pele",
                                {{"IDPTURGORMANTIDOS", "Turgor e elesticidade mantidos"},
                                 {"IDPTURGORDIMINUIDO", "Turgor e elasticidade diminuidos"},
                                 {"IDPPELEINTEGRA", "Pele íntegra"},
                                 {"EDEMA", "Edema"},
                                 {"PELESECADESCAMA", "Pele Seca Descamativa"},
                                 {"IDPDERMATITEC", "Dermatite Associada a Incontinência - DAI"}});
    // The cast relies on controles::marcas laying its ticks out in a QGridLayout. The six ticks
    // stand one to a row in rows 0 to 5, so the three text fields go in rows 6, 7 and 8; a tick
    // added above means moving these rows down.
    auto* l = static_cast<QGridLayout*>(inspecao->layout());
    l->addWidget(controles::rotulado("Outras Dermatites", controles::edicao("OUTRASDERMATITES", 350)), 6, 0);
    l->addWidget(controles::rotulado("Outras lesões de pele", controles::edicao("IDPOUTRASEDIT", 350)), 7, 0);
    l->addWidget(controles::rotulado("Hiperemia Fixa", controles::edicao("HIPEREMIAFIXA", 350)), 8, 0);
    return controles::pagina("TabAvaliacao", {{inspecao}});
}

// Builds the page of preventive measures out of group boxes. Like the inspection page it describes
// the header record, and it is bound in montaTela.
QWidget* TPrevencaoLesaoPele::montaMedidas()
{
    auto* colchao = new QGroupBox(QString::fromUtf8("Instalação de Colchão"));
    colchao->setObjectName(QStringLiteral("GrupoColchao"));
    {
        auto* l = new QHBoxLayout(colchao);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(controles::escolha("ICPIRAMIDAL", "Tipos de Colchão", {{"1", "Piramidal"}, {"2", "Pneumático"}}, 2));
        l->addWidget(controles::rotulado("Data/Hora", controles::edicao("ICPIRAMIDALDATA", 130)));
    }
    // Adds one line to a grid: a caption in column 0 and two date fields in columns 1 and 2. The
    // first column name is the installation date and the second the replacement date, unless other
    // captions are passed.
    const auto par = [](QGridLayout* l, int linha, const char* rotulo, const char* a, const char* b, const char* ra = "Instalação",
                        const char* rb = "Troca") {
        l->addWidget(new QLabel(u8v(rotulo)), linha, 0);
        l->addWidget(controles::rotulado(ra, controles::edicao(a, 100)), linha, 1);
        l->addWidget(controles::rotulado(rb, controles::edicao(b, 100)), linha, 2);
    };
    auto* osseas = new QGroupBox(QString::fromUtf8("Proteger proeminências ósseas?"));
    osseas->setObjectName(QStringLiteral("GrupoOsseas"));
    {
        auto* l = new QGridLayout(osseas);
        l->setContentsMargins(4, 2, 4, 2);
        // The region field spans the three columns that par uses, so the pairs of dates below
        // start at row 1.
        l->addWidget(controles::rotulado("Região", controles::edicao("PPOSSEAEDIT", 300)), 0, 0, 1, 3);
        par(l, 1, "Pelicula de poliuretano não esteril", "POFTINSTALACAO", "POFTTROCA");
        par(l, 2, "Protetor de calcâneos", "POPCINSTALACAO", "POPCTROCA");
    }
    auto* repo = controles::marcas("GrupoReposicionamento", " Reposicionamento no Leito ",
                            {{"REPOCABECEIRA", "Manter cabeceira elevada"},
                             {"REPOPC", "Mudança de decubito de 2/2 horas"},
                             {"REPOALIVIOD", "Alivio da Pressão a 30º de 2/2 horas"},
                             {"REPOMOVIMENTACAO", "Estimular movimentação ativa"}});
    // The angle belongs to the first tick, "Manter cabeceira elevada". The ticks fill column 0
    // from row 0 down, so row 0, column 1 puts the choice right beside it.
    static_cast<QGridLayout*>(repo->layout())->addWidget(controles::escolha("REPOCABEGRAU", "", {{"1", "30° Graus"}, {"2", "45° Graus"}}, 2), 0, 1);
    auto* tubos = new QGroupBox(QString::fromUtf8("Reposicionar Tubos e Fixações"));
    tubos->setObjectName(QStringLiteral("GrupoTubos"));
    {
        auto* l = new QGridLayout(tubos);
        l->setContentsMargins(4, 2, 4, 2);
        par(l, 0, "Fixador da SNE", "FIXADORSNE", "FIXADORSNETROCA");
        // FIXADORTOTTORCA is spelled the same way in the list of date formats in montaDatasets.
        // The two places name one column and have to change together.
        par(l, 1, "Fixador da TOT", "FIXADORTOT", "FIXADORTOTTORCA");
        par(l, 2, "Fixador de TQT", "FIXADORTQT", "FIXADORTQTTROCA");
        par(l, 3, "Fixação de SVF", "FIXADORSVF", "FIXADORSVFTROCA");
        par(l, 4, "Fixação de CVC", "FIXADORCVC", "FIXADORCVCTROCA");
        par(l, 5, "Fixação de drenos", "FIXADORDRENO", "FIXADORDRENOTROCA");
    }
    auto* penso = new QGroupBox(QString::fromUtf8(" Penso Cirúrgico"));
    penso->setObjectName(QStringLiteral("GrupoPenso"));
    {
        // Each dressing has a place as well as two dates, which par cannot lay out. So a caption
        // takes a whole row and its three fields the next one: rows 0 and 1 for the first
        // dressing, 2 and 3 for the second.
        auto* l = new QGridLayout(penso);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(new QLabel(u8v("Película de poliuretano estéril p/ CVC")), 0, 0, 1, 3);
        l->addWidget(controles::rotulado("Local", controles::edicao("PPECVC", 150)), 1, 0);
        l->addWidget(controles::rotulado("Instalado", controles::edicao("PPECVCINSTALADO", 100)), 1, 1);
        l->addWidget(controles::rotulado("Troca", controles::edicao("PRECVCTROCA", 100)), 1, 2);
        l->addWidget(new QLabel(u8v("Película de poliuretano com coxim absorvente")), 2, 0, 1, 3);
        l->addWidget(controles::rotulado("Local", controles::edicao("PPCA", 150)), 3, 0);
        l->addWidget(controles::rotulado("Instalado", controles::edicao("PPCAINSTALADO", 100)), 3, 1);
        l->addWidget(controles::rotulado("Troca", controles::edicao("PPCATROCA", 100)), 3, 2);
    }
    auto* higiene = controles::marcas("GrupoHigiene", " Higiêne, Hidratação e Manejo da Umidade da Pele ",
                               {{"HIDRATACAOINT", "Higiene íntima com água e sabão a cada troca de fralda"},
                                {"HIDRATACAOTROCAFRALDA", "Intensificar troca de fralda"},
                                {"PAOXIDOZINCO", "Óxido de Zinco"},
                                {"PACREMEBAR", "Creme Barreira"},
                                {"PABEPANTOL", "Bepantol a cada troca de fralda"},
                                {"PPS", "Pelicula protetora spray"},
                                {"LHI", "Lenço de higiene intima"}});
    // Seven ticks fill rows 0 to 6, which leaves row 7 for the free text.
    static_cast<QGridLayout*>(higiene->layout())->addWidget(controles::rotulado("Hidratação tópica com", controles::edicao("HIDRATOPICA", 250)), 7, 0);
    auto* urinario = new QGroupBox(QString::fromUtf8("Dispositivo Urinário"));
    urinario->setObjectName(QStringLiteral("GrupoUrinario"));
    {
        auto* l = new QHBoxLayout(urinario);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(controles::rotulado("Instalado em", controles::edicao("DISPURINARIO", 130)));
        l->addWidget(new QLabel(QStringLiteral("Trocar a cada 24 horas")));
    }
    return controles::pagina("TabMedidas", {{colchao, osseas, repo, urinario}, {tubos, penso, higiene}});
}

// Builds the lesion page from left to right: the body map under the name of the current region,
// the list of regions with its buttons, and the tabs that describe the lesion. These tabs belong
// to a PELE row and not to the header, so they are bound here to XPele.
QWidget* TPrevencaoLesaoPele::montaLesao()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabLesao"));
    auto* h = new QHBoxLayout(pagina);
    h->setContentsMargins(2, 2, 2, 2);
    auto* esquerda = new QWidget;
    esquerda->setFixedWidth(340);
    auto* ve = new QVBoxLayout(esquerda);
    ve->setContentsMargins(0, 0, 0, 0);
    // Starts without text; regiaoMudou writes the name of the current region here, or clears it
    // when there is none.
    Cabecalho = new QLabel;
    Cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    Cabecalho->setAlignment(Qt::AlignCenter);
    Cabecalho->setMinimumHeight(20);
    Cabecalho->setStyleSheet(QStringLiteral("font-weight: bold; background: #e9e9e9; padding: 2px;"));
    ve->addWidget(Cabecalho);
    Mapa = new TMapaCorporal;
    ve->addWidget(Mapa, 1);
    h->addWidget(esquerda);
    auto* meio = new QWidget;
    meio->setFixedWidth(230);
    auto* vm = new QVBoxLayout(meio);
    vm->setContentsMargins(0, 0, 0, 0);
    m_gradeRegioes = new ui::DBGrid;
    m_gradeRegioes->setObjectName(QStringLiteral("DBGrid1"));
    m_gradeRegioes->setDataSource(XPele);
    m_gradeRegioes->setColumns({{QStringLiteral("NomeParteCorpo"), QStringLiteral("Parte do Corpo"), 210}});
    // The grid serves to see and choose regions. Their data is changed in the description tabs, so
    // editing inside the cells is turned off.
    m_gradeRegioes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vm->addWidget(m_gradeRegioes, 1);
    m_salvarRegiao = new QPushButton(QStringLiteral("Salvar"));
    m_salvarRegiao->setObjectName(QStringLiteral("BitBtn2"));
    m_cancelarRegiao = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelarRegiao->setObjectName(QStringLiteral("BitBtn3"));
    m_excluirRegiao = new QPushButton(QStringLiteral("Excluir"));
    m_excluirRegiao->setObjectName(QStringLiteral("BitBtn4"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {m_salvarRegiao, m_cancelarRegiao, m_excluirRegiao}) botoes->addWidget(b);
    vm->addLayout(botoes);
    h->addWidget(meio);

    auto* descricao = new QTabWidget;
    descricao->setObjectName(QStringLiteral("PageControlLesao"));
    h->addWidget(descricao, 1);
    auto* tipos = controles::marcas("GrupoTipoLesao", "Tipo de Lesão",
                             {{"TLCIRURGICA", "Cirúrgica"},
                              {"TLULCERAPRE", "Úlcera por pressão"},
                              {"TLQUEIMADURA", "Queimadura"},
                              {"TLPDIABETICO", "Pé Diabético"},
                              {"TLDESISCENCIA", "Desiscência"},
                              {"TLVASCULOGENICA", "Vasculogênica"},
                              {"TLFISTULA", "Fístula"},
                              {"TLOSTOMIA", "Ostomia"},
                              {"TLTRAUMATICA", "Traumática"},
                              {"SKINTEARS", "Skin Tears"}},
                             2);
    // Ten ticks over two columns take rows 0 to 4, so the free text goes in row 5 across both
    // columns.
    static_cast<QGridLayout*>(tipos->layout())->addWidget(controles::rotulado("Outros", controles::edicao("TLOUTROSEDIT", 200)), 5, 0, 1, 2);
    // aplicaDependencias finds this group by its object name to show or hide it. That lookup
    // passes over a name it does not find, so renaming the group here alone would leave it visible
    // for every type of lesion, with no error.
    auto* cirurgica = controles::marcas("GrupoCirurgica", "Cirúrgica",
                                 {{"CFERIDAOPERA", "Ferida Operatória"},
                                  {"CCATETER", "Cateter Intravascular"},
                                  {"CCATERVENOSO", "Cateter Venoso"},
                                  {"CCATERARTERIAL", "Cateter Arterial"},
                                  {"CDRENO", "Incisão de Dreno\\Cateter"},
                                  {"CDRENOPIC", "PIC"},
                                  {"CDRENOTORAX", "Dreno de Tórax"},
                                  {"CDRENOPENROSE", "Dreno de Penrose"},
                                  {"CDRENOBLACK", "Dreno de Black"}},
                                 2);
    // The caption and its field are hidden together with the drain ticks, so the name is given to
    // the widget that holds both and not to the field. Nine ticks over two columns end in row 4,
    // which puts this line in row 5.
    auto* drenoOutros = controles::rotulado("Outros", controles::edicao("CDRENOEDIT", 200));
    drenoOutros->setObjectName(QStringLiteral("LinhaDrenoOutros"));
    static_cast<QGridLayout*>(cirurgica->layout())->addWidget(drenoOutros, 5, 0, 1, 2);
    // In each choice the first string is the value and the second its caption, and the two do not
    // always agree: in "Pé Diabético" value 1 stands for Grau 0 and value 6 for Grau 5. Captions
    // can be reworded freely, but changing a value changes the meaning of records already stored.
    descricao->addTab(
        controles::pagina("TabTipoLesao",
                   {{tipos, controles::escolha("TIPOLESAO", "Tipo", {{"1", "Aguda"}, {"2", "Crônica"}}, 2),
                     controles::escolha("TRAUMATICA", "Traumática",
                                 {{"1", "Incisiva"}, {"2", "Perfurante"}, {"3", "Contusa"}, {"4", "Cortucantusa"}, {"5", "Transfixante"}, {"6", "Escoriação"}},
                                 3),
                     controles::escolha("VASCULOGENICA", "Vasculogênica", {{"1", "Venosa"}, {"2", "Arterial"}, {"3", "Mista"}}, 3),
                     controles::escolha("ULCERAPRESSAO", "Úlcera por Pressão",
                                 {{"1", "I - Hiperemia Fixa"},
                                  {"2", "II - Flictema Rompido ou Íntegro"},
                                  {"3", "III - Tecido Subcutâneo ou Gordura"},
                                  {"4", "IV - Músculo, Fáscia, Osso, Tendão e Articulação"},
                                  {"5", "Úlcera não Estadiável"},
                                  {"6", "Lesão Tissular Profunda"}}),
                     cirurgica,
                     controles::escolha("OSTOMIA", "Estoma",
                                 {{"1", "Traqueostomia"}, {"2", "Colostomia"}, {"3", "Jejunostomia"}, {"4", "Ileostomia"}, {"5", "Urostomia"}, {"6", "Gastronomia"}},
                                 3),
                     controles::escolha("PDIABETICO", "Pé Diabético",
                                 {{"1", "Grau 0 - Risco Elevado, Ausência de Úlcera (Calosidades, Dedos em Garras ou Outras Anormalidades Ósseas)"},
                                  {"2", "Grau 1- Úlcera Superficial, não infectada"},
                                  {"3", "Grau 2 - Úlcera Profunda, ausência de abscesso ou osteomielite"},
                                  {"4", "Grau 3 - Úlcera Profunda com osteomielite ou formação de abscesso"},
                                  {"5", "Grau 4 - Gangrena Localizada (dedo, parte dianteira do pé ou calcanhar)"},
                                  {"6", "Grau 5 - Gangrena em todo pé"}}),
                     controles::escolha("ETIOLOGIA", "Etiologia", {{"1", "Térmica"}, {"2", "Elétrica"}, {"3", "Química"}, {"4", "Radioativa"}}, 4),
                     controles::escolha("GRAU_QUEIMADURA", "Grau Queimadura", {{"1", "Primeiro"}, {"2", "Segundo"}, {"3", "Terceiro"}}, 3)}}),
        QString::fromUtf8("Tipo de Lesão"));
    auto* dimensao = new QGroupBox(QString::fromUtf8("Dimensão"));
    dimensao->setObjectName(QStringLiteral("GrupoDimensao"));
    {
        auto* l = new QHBoxLayout(dimensao);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(controles::rotulado("Largura", controles::edicao("LARGURA", 45), "cm"));
        l->addWidget(controles::rotulado("Comprimento", controles::edicao("COMPRIMENTO", 45), "cm"));
        l->addWidget(controles::rotulado("Profundidade", controles::edicao("PROFUNDIDADE", 45), "cm"));
    }
    auto* bordas = controles::marcas("GrupoBordas", "Bordas",
                              {{"BORDASF", "Fixa"},
                               {"BORDASDES", "Descoladas"},
                               {"BORDASLIV", "Livres"},
                               {"BORDASMAC", "Maceradas"},
                               {"BORDASHIPER", "Hiperemiadas"},
                               {"BORDASINT", "Íntegras"}},
                              3);
    // Six ticks over three columns take rows 0 and 1, so the border type goes in row 2 across all
    // three. Its values are the letters R and I, unlike the numbered choices around it.
    static_cast<QGridLayout*>(bordas->layout())->addWidget(controles::escolha("TIPOPELE", "Tipo borda", {{"R", "Regular"}, {"I", "Irregular"}}, 2), 2, 0, 1, 3);
    auto* aspecto = controles::marcas("GrupoAspecto", "Aspecto do Exsudato",
                               {{"ASPSEROSO", "Seroso"},
                                {"ASPPURULENTO", "Purulento"},
                                {"ASPSANGUI", "Sanguinolento"},
                                {"ASPSEROSAN", "Serosanguinolento"},
                                {"ASPPIOSAN", "Piosanguinolento"},
                                {"ASPOUTROS", "Outros"}},
                               3);
    // Goes with the "Outros" tick above: aplicaDependencias enables this field only while
    // ASPOUTROS is ticked.
    static_cast<QGridLayout*>(aspecto->layout())->addWidget(controles::edicao("ASPOUTROSEDIT", 250), 2, 0, 1, 3);
    descricao->addTab(
        controles::pagina("TabCaracteristicas",
                   {{controles::escolha("CARGABAC", "Carga Bacteriana", {{"1", "Limpa"}, {"2", "Contaminada"}, {"3", "Infectada"}, {"4", "Colonizada"}}, 4),
                     dimensao, bordas,
                     controles::marcas("GrupoColoracao", "Coloração do Leito da Ferida",
                                {{"COLORNEGRO", "Negro - Tecido Necrótico"},
                                 {"COLORAMAR", "Amarelo - Tecido Desvitalizado, Esfacelo"},
                                 {"COLORVERM", "Vermelho - Tecido Granulado"},
                                 {"COLORROSA", "Rosa - Epitelização"},
                                 {"COLORVERDE", "Verde - Infecção"}},
                                2),
                     controles::marcas("GrupoEstoma", "Característica da Estoma",
                                {{"OSTDP", "Dermatite Periestomal"},
                                 {"OSTRETRA", "Retração"},
                                 {"OSTNECRO", "Necrose"},
                                 {"OSTINF", "Infecção"},
                                 {"OSTPROLAP", "Prolapso"},
                                 {"OSTHP", "Hérnia Periestomal"},
                                 {"OSTHEMORR", "Hemorragia"},
                                 {"OSTSA", "Sem Alterações"},
                                 {"ESTENOSE", "Estenose"}},
                                3),
                     controles::escolha("QNTEXSUDATO", "Quantidade de Exsudato", {{"1", "Ausente"}, {"2", "Mínimo"}, {"3", "Moderado"}, {"4", "Abundante"}}, 4),
                     aspecto, controles::escolha("ODOR", "Odor", {{"1", "Ausente"}, {"2", "Leve"}, {"3", "Moderado"}, {"4", "Intenso"}}, 4),
                     controles::escolha("DOR", " Dor ", {{"1", "Sem"}, {"2", "Leve"}, {"3", "Moderada"}, {"4", "Intensa"}, {"5", "Insuportável"}}, 5)}}),
        QString::fromUtf8("Caracteristicas"));
    // Comes after both tabs have been added, so that their controls are already under descricao
    // when it is bound. The map and the grid stand outside descricao; the grid got its source
    // directly and the map is drawn by RedesenhaMapa.
    registro::ligaControles(descricao, XPele);
    return pagina;
}

// Builds the whole window in an order that matters: the panels and pages first, then the binding
// of controls to xRegistro, and the signals last. Because the connections come at the end, no
// handler of this class runs through them while widgets are still missing.
void TPrevencaoLesaoPele::montaTela()
{
    // The record bar's buttons are found by name before any of a frame's own.
    m_rodape = new QWidget(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(3);

    auto* topo = new QWidget;
    topo->setObjectName(QStringLiteral("PainelTopo"));
    auto* linhasTopo = new QVBoxLayout(topo);
    linhasTopo->setContentsMargins(0, 0, 0, 0);
    linhasTopo->setSpacing(3);
    auto* linhaPaciente = new QWidget;
    linhaPaciente->setObjectName(QStringLiteral("PainelPaciente"));
    auto* gt = new QHBoxLayout(linhaPaciente);
    gt->setContentsMargins(0, 0, 0, 0);
    auto* codigo = new ui::DBEdit;
    codigo->setObjectName(QStringLiteral("EditCodigo"));
    // The "campo" property names the column a control shows, and is how the control is tied to the
    // header when topo is bound further down. The field is read-only because the key comes from
    // the generator.
    codigo->setProperty("campo", QStringLiteral("INDICE"));
    codigo->setReadOnly(true);
    codigo->setMaximumWidth(70);
    auto* vai = new QPushButton(QStringLiteral("F6"));
    vai->setObjectName(QStringLiteral("BotaoCodigo"));
    vai->setToolTip(QStringLiteral("Vai para o Registro...- F6"));
    auto* data = controles::campo("w_DataHora", "DATA", 140);
    // The object name is also what campoInicial searches for to find the window's first field.
    auto* atendimento = controles::campo("w_CodigoCPS", "CODIGOCPS", 80);
    auto* buscaPac = new QPushButton(QStringLiteral("..."));
    buscaPac->setObjectName(QStringLiteral("SpeedButton2"));
    buscaPac->setToolTip(QStringLiteral("Busca Profissional"));
    auto* buscaMapa = new QPushButton(QStringLiteral("Mapa"));
    buscaMapa->setObjectName(QStringLiteral("SpeedButton3"));
    buscaMapa->setToolTip(QString::fromUtf8("Busca pelo Mapa de Ocupação"));
    w_paciente = new QLabel;
    w_paciente->setObjectName(QStringLiteral("w_paciente"));
    w_paciente->setStyleSheet(QStringLiteral("font-weight: bold;"));
    w_codigopac = new QLabel;
    w_codigopac->setObjectName(QStringLiteral("w_codigopac"));
    auto* medico = controles::campo("w_Medico", "A_MEDICOS", 60);
    auto* buscaMedico = new QPushButton(QStringLiteral("..."));
    buscaMedico->setObjectName(QStringLiteral("SpeedButton1"));
    buscaMedico->setToolTip(QStringLiteral("Busca Profissional"));
    w_med = new QLabel;
    w_med->setObjectName(QStringLiteral("w_med"));
    // The three search buttons are kept together so that estadoMudou can switch them all with the
    // state of the header record.
    m_picks[0] = buscaMedico;
    m_picks[1] = buscaPac;
    m_picks[2] = buscaMapa;
    const auto rot = controles::rotulo;
    gt->addWidget(rot("Codigo", codigo));
    gt->addWidget(codigo);
    gt->addWidget(vai);
    gt->addWidget(rot("Data", data));
    gt->addWidget(data);
    gt->addWidget(rot("Atendimento", atendimento));
    gt->addWidget(atendimento);
    gt->addWidget(buscaPac);
    gt->addWidget(buscaMapa);
    gt->addWidget(w_paciente, 2);
    gt->addWidget(w_codigopac);
    linhasTopo->addWidget(linhaPaciente);
    // The professional on a line of his own: with the patient's name beside
    // it, both at full length, the line would not fit the screen.
    auto* linhaMedico = new QWidget;
    linhaMedico->setObjectName(QStringLiteral("PainelProfissional"));
    auto* gm = new QHBoxLayout(linhaMedico);
    gm->setContentsMargins(0, 0, 0, 0);
    gm->addWidget(rot("Profissional", medico));
    gm->addWidget(medico);
    gm->addWidget(buscaMedico);
    gm->addWidget(w_med, 1);
    linhasTopo->addWidget(linhaMedico);
    raiz->addWidget(topo);
    auto* titulo = new QLabel(QString::fromUtf8("Medidas de Prevenção/Prescrição de Enfermagem"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; background: #dde6f0; padding: 2px;"));
    raiz->addWidget(titulo);

    auto* meio = new QHBoxLayout;
    raiz->addLayout(meio, 1);
    PainelEsquerdo = new QWidget;
    PainelEsquerdo->setObjectName(QStringLiteral("PainelEsquerdo"));

    auto* ve = new QVBoxLayout(PainelEsquerdo);
    ve->setContentsMargins(0, 0, 0, 0);
    ve->setSpacing(1);
    ve->addWidget(controles::escolha("ADMTLESAO", " Admissão ", {{"S", "Admitido com lesão"}, {"N", "Admitido sem lesão"}}, 2));
    auto* braden = new QLabel(QStringLiteral("Escala de Braden"));
    braden->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ve->addWidget(braden);
    // For each Braden item the captions run from score 4 at index 0 down to score 1 at index 3. A
    // null caption means the item lacks that score: friction and shear starts at 3. The position
    // decides the stored score, so captions must not be reordered or closed up.
    const struct {
        const char* coluna;
        const char* titulo;
        const char* t[4];
    } itens[] = {
        {"PERCEPCAOSENSORIAL", " Percepção Sensorial ", {"4 - Não Prejudicada", "3 - Pouco Limitada", "2 - Muito Limitada", "1 - Completamente Limitada"}},
        {"UMIDADEPELE", "Umidade da pele", {"4 - Livre de Umidade", "3 - Umidade Ocasional", "2 - Úmida", "1 - Umidade Constante"}},
        {"ATIVIDADEFISICA", "Atividade Física", {"4 - Caminha com frequência", "3 - Caminha ocasionalmente", "2 - Senta-se com ajuda", "1 - Acamado"}},
        {"MOBILIDADE", "Mobilidade", {"4 - Sem Limitações", "3 - Pouco Limitado", "2 - Muito Limitada", "1 - Imóvel"}},
        {"NUTRICAO", "Nutrição", {"4 - Excelente", "3 - Adequada", "2 - Provavelmente Inadequada", "1 - Inadequada"}},
        {"FRICCAO", "Fricção e Cizalhamento",
         {nullptr, "3 - Movimentos Independentes", "2 - Pequena ou Mininma dependência", "1 - Moderada ou Máxima dependência"}},
    };
    for (const auto& item : itens) {
        auto* g = new QGroupBox(u8v(item.titulo));
        g->setObjectName(QStringLiteral("g_") + QLatin1String(item.coluna));
        // The group carries the column and each radio button the value it stands for; the two
        // properties together let a choice be shown and stored.
        g->setProperty("campo", QLatin1String(item.coluna));
        auto* l = new QGridLayout(g);
        l->setContentsMargins(4, 0, 4, 0);
        l->setVerticalSpacing(0);
        // Counts the rows used, apart from the score index i. For friction, i = 0 is skipped, so
        // the caption of score 3 still lands in row 0 and no empty line is left at the top.
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            if (!item.t[i]) continue;
            auto* r = new QRadioButton(u8v(item.t[i]));
            // The score is 4 - i, for the name as well as for the value: in MOBILIDADE, i = 0
            // gives r_MOBILIDADE_4 with value 4, and i = 3 gives r_MOBILIDADE_1 with value 1.
            r->setObjectName(QStringLiteral("r_%1_%2").arg(QLatin1String(item.coluna)).arg(4 - i));
            r->setProperty("valor", QString::number(4 - i));
            // One caption a line: two side by side were cut by the panel.
            l->addWidget(r, n, 0);
            ++n;
        }
        ve->addWidget(g);
    }
    // Shows the bare caption until cabecalhoMudou receives a line of text from the scale's items.
    w_Braden = new QLabel(QStringLiteral(" Escala de Braden:"));
    w_Braden->setObjectName(QStringLiteral("w_Braden"));
    w_Braden->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00000;"));
    w_Braden->setWordWrap(true);
    ve->addWidget(w_Braden);
    ve->addStretch();
    // The footer widget was created at the top of this method and is only filled now. regiaoMudou
    // hides it as a whole while a region is being written.
    m_rodape->setObjectName(QStringLiteral("PainelRodape"));
    auto* lb = new QGridLayout(m_rodape);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(2);
    const struct {
        const char* nome;
        const char* texto;
        const char* dica;
    } botoes[] = {{"Primeiro", "|<", "Primeiro Registro"}, {"Anterior", "<", "Registro Anterior"}, {"Proximo", ">", "Proximo Registro"},
                  {"Ultimo", ">|", "Ultimo Registro"},     {"Incluir", "Incluir", "Incluir"},     {"Alterar", "Alterar", "Alterar"},
                  {"Excluir", "Excluir", "Excluir"},        {"Confirmar", "Confirmar", "Confirmar"}, {"Cancelar", "Cancelar", "Cancelar"},
                  {"Imprimir", "Imprimir", "Imprimir"}};
    int i = 0;
    for (const auto& b : botoes) {
        auto* p = new QPushButton(QString::fromUtf8(b.texto));
        // The object name is the button's identity: the botao helper below looks the buttons up by
        // it.
        p->setObjectName(QLatin1String(b.nome));
        p->setToolTip(QString::fromUtf8(b.dica));
        // In a dialog, push buttons react to Enter by default. Turning that off keeps Enter in a
        // field from pressing one of the record buttons.
        p->setAutoDefault(false);
        // The first four buttons fill row 0 and the others go three to a row from row 1. Incluir
        // (i = 4) lands in row 1, column 0; Confirmar (i = 7) gives 3 / 3 = 1 and 3 % 3 = 0, so
        // row 2, column 0; Imprimir (i = 9) takes row 2, column 2. Row 3 stays free for the state
        // label, so an eleventh button would run into its row.
        lb->addWidget(p, i < 4 ? 0 : 1 + (i - 4) / 3, i < 4 ? i : (i - 4) % 3, 1, 1);
        ++i;
    }
    const auto botao = [this](const char* nome) { return m_rodape->findChild<QPushButton*>(QLatin1String(nome)); };
    registro::figurasBotoes(botao("Primeiro"), botao("Anterior"), botao("Proximo"), botao("Ultimo"), botao("Incluir"), botao("Alterar"),
                            botao("Excluir"), botao("Confirmar"), botao("Cancelar"), nullptr, QString());
    // A button with its picture needs no text of its own.
    for (const char* nome : {"Primeiro", "Anterior", "Proximo", "Ultimo"})
        if (!botao(nome)->icon().isNull()) botao(nome)->setText(QString());
    auto* estadoRot = new QLabel(QStringLiteral("Navegando..."));
    estadoRot->setObjectName(QStringLiteral("Estado"));
    lb->addWidget(estadoRot, 3, 1, 1, 3);
    // The scale's captions one a line make the panel tall: on a short
    // screen it scrolls, its width always the captions', the record's
    // buttons under it always in sight.
    auto* colunaEsquerda = new QWidget;
    colunaEsquerda->setObjectName(QStringLiteral("ColunaEsquerda"));
    auto* vc = new QVBoxLayout(colunaEsquerda);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(1);
    auto* rolaEsquerdo = new QScrollArea;
    rolaEsquerdo->setObjectName(QStringLiteral("RolaEsquerdo"));
    rolaEsquerdo->setWidget(PainelEsquerdo);
    rolaEsquerdo->setWidgetResizable(true);
    rolaEsquerdo->setFrameShape(QFrame::NoFrame);
    rolaEsquerdo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's minimum width is measured here, after all its captions are in. The width of the
    // vertical bar is added because the horizontal bar is off: without it, the captions would be
    // cut as soon as the vertical bar appeared.
    rolaEsquerdo->setMinimumWidth(PainelEsquerdo->minimumSizeHint().width() + rolaEsquerdo->verticalScrollBar()->sizeHint().width());
    vc->addWidget(rolaEsquerdo, 1);
    vc->addWidget(m_rodape);
    meio->addWidget(colunaEsquerda);

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    meio->addWidget(PageControl2, 1);
    // The pages are made before the signals are connected because montaLesao creates the map, the
    // region buttons and the heading that the handlers need.
    TabAvaliacao = montaAvaliacao();
    TabMedidas = montaMedidas();
    TabLesao = montaLesao();
    TabAnexo = new QWidget;
    TabAnexo->setObjectName(QStringLiteral("TabAnexo"));
    auto* la = new QVBoxLayout(TabAnexo);
    la->setContentsMargins(0, 0, 0, 0);
    BancoImagens1 = new TBancoImagens(TabAnexo);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    la->addWidget(BancoImagens1);
    // The tabs stand in a different order from the one in which the pages were built. paginaMudou
    // compares page pointers and not tab numbers, so the tabs can be rearranged without touching
    // it.
    PageControl2->addTab(TabMedidas, QString::fromUtf8("Medidas de Prevenção"));
    PageControl2->addTab(TabAvaliacao, QString::fromUtf8("Avaliação"));
    PageControl2->addTab(TabLesao, QString::fromUtf8("Lesão de Pele"));
    PageControl2->addTab(TabAnexo, QStringLiteral("Anexo"));
    // On a narrow screen the pages scroll: the images' page alone is wider
    // than 1024 px less the Braden panel.
    ui::scrollTabPages(PageControl2);

    // The header's parts are bound one by one and TabLesao is left out on purpose of this list.
    // Binding the whole PageControl2 would tie the lesion controls, already bound to XPele, to the
    // header record as well.
    registro::ligaControles(topo, xRegistro);
    registro::ligaControles(PainelEsquerdo, xRegistro);
    registro::ligaControles(TabAvaliacao, xRegistro);
    registro::ligaControles(TabMedidas, xRegistro);

    // Joins a button to a method through ui::guarded, so that an error raised by a refusal or by
    // the database is dealt with there and does not travel through Qt's event loop, which does not
    // support exceptions thrown by slots.
    const auto liga = [this](QAbstractButton* b, void (TPrevencaoLesaoPele::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(buscaMedico, &TPrevencaoLesaoPele::BuscaProfissionalClick);
    liga(buscaPac, &TPrevencaoLesaoPele::BuscaPacienteClick);
    liga(buscaMapa, &TPrevencaoLesaoPele::BuscaMapaClick);
    liga(m_salvarRegiao, &TPrevencaoLesaoPele::SalvarRegiaoClick);
    liga(m_cancelarRegiao, &TPrevencaoLesaoPele::CancelarRegiaoClick);
    liga(m_excluirRegiao, &TPrevencaoLesaoPele::ExcluirRegiaoClick);
    connect(Mapa, &TMapaCorporal::regiaoClicada, this, [this](int codigo, mapacorporal::Lado lado) {
        ui::runGuarded([this, codigo, lado] { RegiaoClick(codigo, lado); });
    });
    // Connected only after the tabs were added. The change of page that adding the first tab
    // causes therefore does not reach paginaMudou during construction.
    connect(PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this] { paginaMudou(); }));
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { cabecalhoMudou(); }); });
    // A new attendance number first brings the latest Braden scores and then refreshes the header.
    // Those scores are written to other columns, so if their writes signal again they refresh the
    // header but do not start the search anew. Names are compared without regard to case, and a
    // null field just refreshes the header.
    connect(xRegistro, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        ui::runGuarded([this, f] {
            if (f && f->fieldName().compare(QLatin1String("CODIGOCPS"), Qt::CaseInsensitive) == 0) TrazBradenRecente();
            cabecalhoMudou();
        });
    });
    // These three signals share one member-pointer type, which the loop over a braced list
    // requires. fieldChanged carries a field and has to be connected on its own. All four end in
    // regiaoMudou, which works the state out from scratch and so needs no knowledge of what
    // changed.
    for (auto sinal : {&db::DataSource::recordChanged, &db::DataSource::stateChanged, &db::DataSource::layoutChanged})
        connect(XPele, sinal, this, [this] { ui::runGuarded([this] { regiaoMudou(); }); });
    connect(XPele, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { regiaoMudou(); }); });
    PageControl2->setCurrentWidget(TabMedidas);
}

QWidget* TPrevencaoLesaoPele::campoInicial() const { return findChild<QWidget*>(QStringLiteral("w_CodigoCPS")); }

void TPrevencaoLesaoPele::showEvent(QShowEvent* e) { TJanelaRegistro::showEvent(e); }

// Lets the search buttons work only while the header is in edit or insert state. Their handlers
// test the same condition again, so a click outside that state changes nothing.
void TPrevencaoLesaoPele::estadoMudou()
{
    const bool editando = registro::editando(Registro);
    for (QWidget* w : m_picks) w->setEnabled(editando);
}

int TPrevencaoLesaoPele::codigoAtual() const
{ return controles::regiaoAtual(Pele); }

// Fills the Braden items of the header from the newest nursing scale of the same attendance. It is
// all or nothing: it stops without writing if the record is not being edited, if even one item
// already has a value, if the attendance is not a positive number, or if the scale found is
// incomplete.
void TPrevencaoLesaoPele::TrazBradenRecente()
{
    if (!registro::editando(Registro)) return;
    // One filled item is enough to give up, so scores chosen by the user are not overwritten or
    // mixed with those of another assessment.
    for (const char* c : prevencao::colunasBraden)
        if (!Registro->fieldByName(QLatin1String(c))->isNull()) return;
    const QString cps = regra::tx(Registro, "CODIGOCPS").trimmed();
    // toInt reports failure for an empty or non-numeric text, so an attendance still blank ends
    // here without a query.
    bool ok = false;
    const int codigo = cps.toInt(&ok);
    if (!ok || codigo <= 0) return;
    // The nursing scales' results of the attendance, newest first.
    std::unique_ptr<TDadosEscalas> proprio;
    // Uses the shared scales module when there is one and otherwise makes a private one. The
    // private one is held by proprio, declared outside the if, because the query taken from it is
    // read until the end of the method.
    TDadosEscalas* escalas = DadosEscalas();
    if (!escalas) {
        proprio = std::make_unique<TDadosEscalas>();
        escalas = proprio.get();
    }
    db::Query* q = escalas->Braden;
    TDadosEscalas::Abre(q, codigo);
    if (q->isEmpty()) return;
    q->first();
    // The six values are gathered before anything is written. If option 5 were null, the method
    // would return with the record untouched instead of leaving four scores in it.
    QStringList valores;
    for (int i = 1; i <= 6; ++i) {
        // The number is padded to two digits, so i = 3 reads OPCAO03.
        const db::Field* f = q->findField(QStringLiteral("OPCAO%1").arg(i, 2, 10, QLatin1Char('0')));
        if (!f || f->isNull()) return;
        valores << QString::number(f->asInteger());
    }
    // Values go by position: OPCAO01 to the first name in colunasBraden, OPCAO06 to the last, so
    // the order of that list must match the order of the options. An option of 3 is written as the
    // text "3", the same value the radio button for score 3 carries.
    for (int i = 0; i < 6; ++i) regra::poe(Registro, prevencao::colunasBraden[i], valores[i]);
}

// Brings everything that hangs from the header up to date: the marks on the map, the Braden line,
// the names of professional and patient, and the images if their page is in view. It runs on a
// change of record and on each change of a header field, so the lookups of names are repeated at
// each change.
void TPrevencaoLesaoPele::cabecalhoMudou()
{
    if (m_fechando) return;
    RedesenhaMapa();
    // A record being inserted may not count as a row yet, so the editing state is accepted as
    // well. With neither, texto gives empty strings and the labels go blank.
    const bool linha = registro::temLinha(Registro) || registro::editando(Registro);
    const auto texto = [this, linha](const char* c) { return linha ? colunaPrev(Registro, c) : QString(); };
    // The band stays as it was while an item is empty.
    const QString braden = prevencao::linhaBraden(texto);
    if (!braden.isEmpty()) w_Braden->setText(QStringLiteral(" Escala de Braden: ") + braden);
    // Cleared before the lookup, so that if the search for the name fails with an error the
    // previous record's professional does not stay on screen. The patient's two labels are treated
    // the same way, and they also stay blank when the attendance is not found.
    w_med->clear();
    const QString medico = texto("A_MEDICOS").trimmed();
    w_med->setText(controles::nomeProfissional(medico));
    w_paciente->clear();
    w_codigopac->clear();
    const QString cps = texto("CODIGOCPS").trimmed();
    if (!cps.isEmpty()) {
        const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(cps.toLongLong());
        if (p.achado) {
            w_paciente->setText(p.nome.trimmed());
            w_codigopac->setText(QString::number(p.codigoPac));
        }
    }
    // The images are opened only while their page is visible; otherwise paginaMudou opens them
    // when the user goes there. The key is the prefix plus the attendance, so 1234 gives
    // prontuario1234, and paginaMudou has to build it in the same way.
    if (TabAnexo->isVisible() && !cps.isEmpty()) BancoImagens1->AbreImagens(QStringLiteral("prontuario") + cps);
}

void TPrevencaoLesaoPele::RedesenhaMapa()
{
    if (!Mapa) return;
    controles::marcaRegioes(Mapa, Registro, Pele, QStringLiteral("PELE"));
}

// Shows only the detail groups that fit the types of lesion ticked in the current region. Widgets
// are found by object name: g_ for choices, c_ for ticks and e_ for fields. Hiding does not clear
// anything, so a value chosen before its type was unticked stays in the row. Without a region each
// column reads as empty and the detail groups are hidden.
void TPrevencaoLesaoPele::aplicaDependencias()
{
    // A tick counts as set only when the column holds exactly "S"; null, empty and any other text
    // count as unset.
    const auto marcado = [this](const char* c) { return colunaPrev(Pele, c) == QLatin1String("S"); };
    const auto mostra = [this](const char* nome, bool sim) {
        if (auto* w = findChild<QWidget*>(QLatin1String(nome))) w->setVisible(sim);
    };
    mostra("GrupoCirurgica", marcado("TLCIRURGICA"));
    mostra("g_ETIOLOGIA", marcado("TLQUEIMADURA"));
    mostra("g_GRAU_QUEIMADURA", marcado("TLQUEIMADURA"));
    mostra("g_TRAUMATICA", marcado("TLTRAUMATICA"));
    mostra("g_ULCERAPRESSAO", marcado("TLULCERAPRE"));
    mostra("g_PDIABETICO", marcado("TLPDIABETICO"));
    mostra("g_VASCULOGENICA", marcado("TLVASCULOGENICA"));
    mostra("g_OSTOMIA", marcado("TLOSTOMIA"));
    // These ticks lie inside GrupoCirurgica, so they appear only when TLCIRURGICA is ticked too,
    // whatever CCATETER and CDRENO hold.
    const bool cateter = marcado("CCATETER");
    mostra("c_CCATERVENOSO", cateter);
    mostra("c_CCATERARTERIAL", cateter);
    const bool dreno = marcado("CDRENO");
    for (const char* c : {"c_CDRENOPIC", "c_CDRENOTORAX", "c_CDRENOPENROSE", "c_CDRENOBLACK", "LinhaDrenoOutros"}) mostra(c, dreno);
    if (auto* e = findChild<QWidget*>(QStringLiteral("e_ASPOUTROSEDIT"))) e->setEnabled(marcado("ASPOUTROS"));
}

// Sets the lesion page according to the state of Pele: which details are visible, whether the
// description can be used, the region's name, the highlight on the map and the buttons. It returns
// at once while the regions are being read again or the window is closing, when the current row
// means nothing to the user.
void TPrevencaoLesaoPele::regiaoMudou()
{
    if (m_redesenhando || m_fechando) return;
    aplicaDependencias();
    const bool editando = registro::editando(Pele);
    const bool temRegiao = editando || registro::temLinha(Pele);
    // The description belongs to a region: locked without one.
    if (auto* d = findChild<QWidget*>(QStringLiteral("PageControlLesao"))) d->setEnabled(temRegiao);
    const QString nome = temRegiao ? mapacorporal::nomeCampo(codigoAtual()) : QString();
    Cabecalho->setText(nome);
    // The highlight follows the current row only while browsing, for example when the user moves
    // through the grid. During an edit the map is left as the click set it.
    if (!nome.isEmpty() && !editando) {
        Mapa->ApagaDestaqueMapaCorporal();
        Mapa->DestacaRegiao(codigoAtual());
    }
    // The footer disappears while a region is being written, so the user cannot move to another
    // header, or confirm or cancel this one, with an unsaved region open.
    m_rodape->setVisible(!editando);
    m_salvarRegiao->setEnabled(editando);
    // Only a region just added can be cancelled, the same condition CancelarRegiaoClick tests.
    // Delete is the opposite case: it needs a stored row and no edit under way.
    m_cancelarRegiao->setEnabled(editando && Pele->state() == db::State::Insert);
    m_excluirRegiao->setEnabled(!editando && registro::temLinha(Pele));
}

// Decides what a click on the map means. With region 12 being written, a second click on 12 saves
// it and ends there, while a click on 15 saves 12 and then goes on to 15. With nothing being
// written it goes straight to the region clicked. If abreRegiaoDoRegistro answers false, the click
// has no effect.
void TPrevencaoLesaoPele::RegiaoClick(int codigo, mapacorporal::Lado lado)
{
    if (!controles::abreRegiaoDoRegistro(this, Pele, codigo)) return;
    if (registro::editando(Pele)) {
        if (codigoAtual() == codigo) {
            gravaRegiao();
            return;
        }
        gravaRegiao();
    }
    controles::vaiParaRegiao(this, Pele, codigo);
    // The side matters only for the mark on the drawing; the region's row is sought by code alone.
    Mapa->AlternaRegiao(lado, codigo);
}

// Saves the region being written and reads the list again; without an edit it does nothing, so
// callers may use it freely.
void TPrevencaoLesaoPele::gravaRegiao()
{
    if (!registro::editando(Pele)) return;
    // The code is taken before saving because the rows are read again afterwards and the current
    // row may be another one; reabreRegioes uses it to come back to the same region.
    const int codigo = codigoAtual();
    controles::gravaRegiao(Pele);
    reabreRegioes(codigo);
}

// Reads the regions again with m_redesenhando handed to the reading, so that while it is set
// regiaoMudou ignores the signals of the moving rows. The map and the controls are then refreshed
// once by the two calls at the end, without which they would keep the old state.
void TPrevencaoLesaoPele::reabreRegioes(int voltaPara)
{
    controles::releRegioes(Pele, voltaPara, m_redesenhando);
    RedesenhaMapa();
    regiaoMudou();
}

void TPrevencaoLesaoPele::SalvarRegiaoClick() { gravaRegiao(); }

void TPrevencaoLesaoPele::CancelarRegiaoClick()
{
    // A region being changed keeps its change until it is saved.
    if (!Pele->active() || Pele->state() != db::State::Insert) return;
    // Cancelling drops the new row, so the map must lose its mark and the buttons and footer must
    // go back to their browsing state.
    Pele->cancel();
    RedesenhaMapa();
    regiaoMudou();
}

void TPrevencaoLesaoPele::ExcluirRegiaoClick()
{
    // The list is read again only if the row was really deleted. No region code is passed to
    // return to, since the one that was current is gone.
    if (controles::excluiRegiao(this, Pele)) reabreRegioes(0);
}

// Gives the lesion page the full width by hiding the whole left column, which holds the Braden
// panel and also the record buttons. It also opens the attendance's images when their page is
// entered, as cabecalhoMudou skips them while it is out of view.
void TPrevencaoLesaoPele::paginaMudou()
{
    QWidget* atual = PageControl2->currentWidget();
    if (auto* coluna = findChild<QWidget*>(QStringLiteral("ColunaEsquerda"))) coluna->setVisible(atual != TabLesao);
    if (atual == TabAnexo) {
        // Without a record or an attendance no images are asked for, because the prefix alone
        // would not identify a patient.
        const QString cps = registro::temLinha(Registro) ? regra::tx(Registro, "CODIGOCPS").trimmed() : QString();
        if (!cps.isEmpty()) BancoImagens1->AbreImagens(QStringLiteral("prontuario") + cps);
    }
}

void TPrevencaoLesaoPele::BuscaProfissionalClick()
{
    if (!registro::editando(Registro)) return;
    registro::poeEscolha(Registro, "A_MEDICOS", registro::escolheProfissional());
}

// It is enough to write the number: the change of CODIGOCPS comes back through xRegistro's
// fieldChanged, which brings the Braden scores and the patient's name.
void TPrevencaoLesaoPele::BuscaPacienteClick()
{
    if (!registro::editando(Registro)) return;
    registro::poeEscolha(Registro, "CODIGOCPS", registro::escolheAtendimento());
}

void TPrevencaoLesaoPele::BuscaMapaClick()
{
    if (!registro::editando(Registro)) return;
    // Zero means nothing was chosen, whether the function is empty or the user gave up, and the
    // attendance already in the record is kept.
    const qint64 cps = escolheNoMapa ? escolheNoMapa() : 0;
    if (cps > 0) regra::poe(Registro, "CODIGOCPS", cps);
}

// Prints the sheet of the current record, after storing whatever is still being written, so that
// the paper agrees with the database. The header comes before the region, because a region is
// accepted only under a saved header.
void TPrevencaoLesaoPele::imprime()
{
    // A record being written is saved first; one the save refuses is not printed.
    if (registro::editando(Registro)) {
        ConfirmarClick();
        // Still being in edit after ConfirmarClick means the save did not go through, so nothing
        // is printed.
        if (registro::editando(Registro)) return;
    }
    if (registro::editando(Pele)) gravaRegiao();
    if (!registro::temLinha(Registro)) return;
    const qint64 indice = chaveAtual();
    // A record without a positive key has not been stored, and the document is built from that
    // key.
    if (indice <= 0) return;
    const QString cps = regra::tx(Registro, "CODIGOCPS").trimmed();
    // The report object is made at the first printing and used again afterwards. The images, ward
    // and bed are therefore set anew each time, or the sheet would show those of the previous
    // record.
    if (!m_ficha) m_ficha = std::make_unique<TFicha_Prevencao2>();
    // The two drawings are taken from the map only now, after gravaRegiao has saved a pending
    // region and redrawn the marks.
    m_ficha->QRImage1 = Mapa->Image1->imagem();
    m_ficha->QRImage2 = Mapa->Image2->imagem();
    std::tie(m_ficha->w_Ala, m_ficha->w_Leito) = controles::alaELeito(cps);
    registro::mostraImpressao(m_ficha->Documento(static_cast<int>(indice)), direto());
    // Puts the window back on the record that was printed.
    VaiPara(indice);
}
