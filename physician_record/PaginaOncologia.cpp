/*
 * Edits a patient's chemotherapy consultations through three linked datasets: CPSONCO holds the
 * record on screen, prescquimio lists the patient's records, and CPSOncoItens holds the drugs of
 * the row current in that list. filtra rewrites the conditions of CPSONCO to select by attendance
 * or by record number, and closing that dataset saves a pending row. marca must be set before a
 * row is appended, because the insert handler reads it to choose the type and the preset headings.
 * m_iniciando and m_tocado separate a row the page began by itself from one the user wrote in, so
 * that fecha can drop the former. Saves and deletes are committed at once and the dataset is
 * reopened on its row.
 */
#include "physician_record/PaginaOncologia.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>

#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_PaginaOncologia.h"

namespace {

// The shared test for a pending row: it decides whether grava posts, whether closing saves and
// which buttons are enabled. A closed dataset is never pending.
bool paginaOncoEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// The who-when-where stamps of a new row ("1") or a changed one ("2").
void paginaOncoCarimbo(db::DataSet& ds, const char* n)
{
    // The digit is joined to each column name: "1" writes USER1, DATA1, IP1 and VERSAO1. The
    // joined name is a temporary that lives until the call ends, so its pointer must not be kept.
    const QByteArray s(n);
    regra::poe(&ds, ("USER" + s).constData(), Sessao().UsuarioEmUso.toInt());
    regra::poe(&ds, ("DATA" + s).constData(), QDateTime::currentDateTime());
    regra::poe(&ds, ("IP" + s).constData(), Arquivos::IPEstacao);
    regra::poe(&ds, ("VERSAO" + s).constData(), Arquivos::VersaoSistema.left(20));
}

// USER1 is filled only when still null, so it keeps the first user. A row begun through
// paginaOncoCarimbo already has it, and so even its first save writes USER2.
void paginaOncoAntesGravar(db::DataSet& ds)
{
    if (regra::nulo(&ds, "USER1")) regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
    else regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt());
}

// Every column of a table, from the database's catalogue, for its statements.
void paginaOncoComandos(db::DataSet* ds, const QString& tabela)
{
    // Runs on the dataset's own database and transaction. The table name must come in capitals, as
    // Firebird's catalogue stores unquoted names that way, padded with spaces that the TRIM
    // removes.
    db::Query colunas(ds->database(), ds->transaction());
    colunas.setSql(QStringList{QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"),
                               QStringLiteral("WHERE RDB$RELATION_NAME = :TABELA ORDER BY RDB$FIELD_POSITION")});
    colunas.setParam(QStringLiteral("TABELA"), tabela);
    QStringList nomes, valores, atribuicoes;
    for (colunas.open(); !colunas.eof(); colunas.next()) {
        const QString c = colunas.field(0)->asString().trimmed();
        nomes << c;
        valores << u':' + c;
        // The key goes into the INSERT, where the generator's number is needed, but not into the
        // UPDATE, so a change never moves a row to another key. With columns INDICE and SC the
        // UPDATE sets only SC.
        if (c != QLatin1String("INDICE")) atribuicoes << QStringLiteral("%1 = :%1").arg(c);
    }
    ds->setInsertSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    ds->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE INDICE = :OLD_INDICE").arg(tabela, atribuicoes.join(QStringLiteral(", "))));
    ds->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE INDICE = :OLD_INDICE").arg(tabela));
    ds->setRefreshSql(QStringLiteral("SELECT * FROM %1 WHERE INDICE = :INDICE").arg(tabela));
    ds->keyFields = QStringLiteral("INDICE");
}

// After a save or a delete: committed at once, read again, on the same row.
void paginaOncoDepoisGravar(db::DataSet& ds)
{
    // The key is taken before closing, which loses the position. When a delete left nothing behind
    // it stays null and no row is looked for.
    const QVariant chave = ds.active() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("INDICE"))->value() : QVariant();
    // TransFatura is shared by the datasets of this page, so this commits whatever else is pending
    // in it too. Retaining keeps the transaction usable for the reopening below.
    SGBD()->TransFatura->commitRetaining();
    ds.close();
    ds.open();
    if (!chave.isNull()) ds.locate(QStringLiteral("INDICE"), {chave});
}

}  // namespace

const QStringList& DrogasOncologia()
{
    // Split once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. The bar separates the names because they contain spaces, hyphens and
    // parentheses.
    static const QStringList drogas = QString::fromUtf8(
        "ÁCIDO FOLÍNICO (LEUCOVORIN)|ALENTUZUMABE|ALFAPEGINTERFERONA 2|ALIZAPRIDA|ALOPURINOL|AMIFOSTINA|ANASTROZOL|APREPITANTO|"
        "ASPARAGINASE|ATRA (ÁCIDO ALL-TRANSRETINOICO)|AZACITIDINA|BACILLUS CALMETTE-GUÉRIN (BCG)|BENDAMUSTINA|BEVACIZUMABE|"
        "BICALUTAMIDA|BLEOMICINA|BORTEZOMIBE|BUSSERRELINA|BUSSULFANO|CABAZITAXEL|CAPECITABINA|CARBOPLATINA|CARMUSTINA|CETUXIMABE|"
        "CICLOFOSFAMIDA|CICLOSPORINA|CIPROTERONA|CISPLATINA|CITARABINA|CLADRIBINA|CLODRONATO DISSÓDICO|CLORAMBUCILA|CLORPROMAZINA|"
        "DACARBAZINA|DACTINOMICINA|DASATINIBE|DAUNORRUBICINA|DAUNORRUBICINA LIPOSSOMAL|DECITABINA|DEGARELIX|DEXAMETASONA|"
        "DEXRAZOXANE|DIETILESTILBESTROL|DIFENIDRAMINA|DIMENIDRINATO|DOCETAXEL|DOLASETRONA|DOXORRUBICINA|"
        "DOXORRUBICINA LIPOSSOMAL PEGUILADA|DROPERIDOL|EPIRRUBICINA|ERITROPOIETINA|ERLOTINIBE|ESTRAMUSTINA|ESTREPTOZOCINA|"
        "ETOPOSÍDEO|EVEROLIMO|EXEMESTANO|FILGRASTIM|FLUDARABINA|FLUOROURACIL|FLUTAMIDA|FORMESTANO|FOTEMUSTINA|FULVESTRANTO|"
        "GEFITINIBE|GENCITABINA|GOSSERRELINA|GRANISETRONA|HALOPERIDOL|HIDROXIUREIA|IBRITUMOMABE TIUXETANA|IDARRUBICINA|IFOSFAMIDA|"
        "IMATINIBE|INTERFERON-ALFA|INTERLEUCINA-2|IRINOTECANO|IXABEPILONA|LAPATINIBE|LENALIDOMIDA|LETROZOL|LEUPROLIDA|LOMUSTINA|"
        "MECLORETAMINA|MEGESTROL|MELFALANA|MERCAPTOPURINA|MESNA|METOCLOPRAMIDA|METOTREXATO|MITOMICINA C|MITOTANO|MITOXANTRONA|"
        "MOLGRAMOSTIM (GM-CSF)|NAB-PACLITAXEL|NILOTINIBE|NILUTAMIDA|NIMOTUZUMABE|OCTREOTIDA|OFATUMUMABE|ONDANSETRONA|OPRELVECINA|"
        "OXALIPLATINA|PACLITAXEL|PALIFERMINA|PALONOSETRONA|PAMIDRONATO DISSÓDICO|PANITUMUMABE|PAZOPANIBE|PEGFILGRASTIM|PEMETREXEDE|"
        "PENTOSTATINA|PLERIXAFOR|PRALATREXATE|PREDNISONA|PROCARBAZINA|RALTITREXEDE|RITUXIMABE|ROMIDEPSIN|SORAFENIBE|SUNITINIBE|"
        "TALIDOMIDA|TAMOXIFENO|TEGAFUR E URACILA|TEMOZOLOMIDA|TENIPOSÍDEO|TENSIROLIMO|TIMOSINA ALFA 1|TIOGUANINA|"
        "TIOSSULFATO DE SÓDIO|TIOTEPA|TOPOTECANO|TRABECTEDINA|TRASTUZUMABE|TROPISETRONA|VIMBLASTINA|VINCRISTINA|VINFLUNINA|"
        "VINORELBINA|VORINOSTAT|ZOLEDRONATO")
                                          .split(u'|');
    return drogas;
}

TPaginaOncologia::TPaginaOncologia(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TPaginaOncologia>())
{
    // The order matters: the widgets must exist before the datasets are bound to them, and
    // criaItens needs the xPrescQuimio that criaRegistros creates.
    m_ui->setupUi(this);
    criaRegistros();
    criaItens();
    // The subsequent consultation is reached from the list only.
    m_ui->PageControl9->setTabVisible(m_ui->PageControl9->indexOf(m_ui->tsConsultaSub), false);
    connect(m_ui->PageControl9, &QTabWidget::currentChanged, this, [this] {
        // DBGrid15DblClick changes the page itself after choosing a record; the flag keeps that
        // change from filtering the record away again.
        if (!m_mudandoPagina) ui::runGuarded([this] { PageControl9Change(); });
    });
    connect(m_ui->DBGrid15, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid15DblClick(); }));
    connect(m_ui->IncluirQ, &QPushButton::clicked, this, ui::guarded([this] { IncluirQClick(); }));
    connect(m_ui->AlterarQ, &QPushButton::clicked, this, ui::guarded([this] { AlterarQClick(); }));
    connect(m_ui->ExcluirQ, &QPushButton::clicked, this, ui::guarded([this] { ExcluirQClick(); }));
    // Both consultation pages show the same CPSONCO row, so their confirm buttons share one
    // handler, and so do their cancel buttons.
    for (QPushButton* b : {m_ui->ConfirmarQ, m_ui->Confirmar1C})
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarQClick(); }));
    for (QPushButton* b : {m_ui->NaoConfirmarQ, m_ui->NaoConfirmar1C})
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarQClick(); }));
    // CPSONCO is still closed and no attendance is linked, so this first call disables the buttons
    // without a query.
    xCPSOncoStateChange();
}

TPaginaOncologia::~TPaginaOncologia()
{
    // Without its handler the dataset cannot call grava during destruction. A pending row is
    // therefore not saved here; fecha has to run before.
    CPSONCO->beforeClose = nullptr;
    m_ui->DBGrid15->setDataSource(nullptr);
    m_ui->GridProdutos->setDataSource(nullptr);
    CPSOncoItens->setMasterSource(nullptr);
    // The order follows the links: each data source goes before the dataset it reads, and the
    // items go before the list that was their master. The grids and the master link were released
    // above for the same reason.
    for (QObject* o : std::initializer_list<QObject*>{xCPSOncoItens, CPSOncoItens, xPrescQuimio, prescquimio, xCPSOnco, CPSONCO}) delete o;
}

void TPaginaOncologia::criaRegistros()
{
    TSGBD& s = *SGBD();
    CPSONCO = new db::DataSet(s.Fatura, s.TransFatura, this);
    CPSONCO->setSql(QStringList{QStringLiteral("Select * from cpsOnco"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"), QString(), QString()});
    CPSONCO->beforeOpen = [this](db::Query&) {
        // Reading the catalogue costs a query, so the statements are built at the first open and
        // reused by the later ones.
        if (CPSONCO->insertSql().isEmpty()) paginaOncoComandos(CPSONCO, QStringLiteral("CPSONCO"));
    };
    // The record's number comes from the generator at the save: two workstations never share one.
    CPSONCO->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSONCO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // A post is refused while SC is empty, whether it comes from the confirm button, a page change
    // or the closing of the dataset.
    CPSONCO->addField(QStringLiteral("SC"))->required = true;
    CPSONCO->addField(QStringLiteral("SC"))->displayLabel = QStringLiteral("SC");
    CPSONCO->addField(QStringLiteral("DATAQUIMIOTERAPIA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    CPSONCO->addField(QStringLiteral("DATAQUIMIOTERAPIA"))->editMask = QStringLiteral("!99/99/0000;1;_");
    CPSONCO->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", atendimento());
        regra::poe(&ds, "CODIGOPAC", paciente());
        paginaOncoCarimbo(ds, "1");
        // marca is stored as the record's type, or null when empty. DBGrid15DblClick later reads
        // it to choose the page, "S" for the subsequent consultation and "P" for the first.
        regra::poe(&ds, "PRIMEIRA", marca.isEmpty() ? QVariant() : QVariant(marca));
        // Each type starts with the headings of its own fields: an "S" record has "ABDOMEN:"
        // waiting in ABDOMEN, a "P" record "H.VIDA:" in HISTORIAVIDA. Any other type starts
        // without them.
        if (marca == QLatin1String("S")) {
            const char* const titulos[][2] = {{"AP_CARDIOVASC", "APAR. C.VASC:"}, {"ABDOMEN", "ABDOMEN:"}, {"AP_RESP", "AP_RESP:"},
                                              {"EXTREMIDADES", "EXTREMIDADES:"}, {"CAB_PESCOCO", "CAB_PESCOCO:"}, {"LINFONODO", "LINFONODO:"}};
            for (const auto& t : titulos) regra::poe(&ds, t[0], QString::fromLatin1(t[1]));
        } else if (marca == QLatin1String("P")) {
            const char* const titulos[][2] = {{"HISTORIAPATOLOGICA", "H. PATOLOGICA:"}, {"HISTORIAVIDA", "H.VIDA:"},
                                              {"HISTORIASOCIAL", "H.SOCIAL:"}, {"HISTORIAFAMILIAR", "H.FAMILIAR"}};
            for (const auto& t : titulos) regra::poe(&ds, t[0], QString::fromLatin1(t[1]));
        }
    };
    CPSONCO->afterEdit = [](db::DataSet& ds) { paginaOncoCarimbo(ds, "2"); };
    CPSONCO->beforePost = [](db::DataSet& ds) { paginaOncoAntesGravar(ds); };
    CPSONCO->afterPost = [](db::DataSet& ds) { paginaOncoDepoisGravar(ds); };
    CPSONCO->afterDelete = [](db::DataSet& ds) { paginaOncoDepoisGravar(ds); };
    CPSONCO->beforeClose = [this](db::Query&) {
        // Every close passes here, including the one in filtra, so changing the filter saves the
        // record being written. To throw a row away it must be cancelled before the close, as
        // fecha does.
        if (paginaOncoEditando(CPSONCO)) grava();
    };
    xCPSOnco = new db::DataSource(CPSONCO, this);
    // Typing alone does not put a stored record into edit; AlterarQClick has to call edit first.
    xCPSOnco->autoEdit = false;
    connect(xCPSOnco, &db::DataSource::stateChanged, this, [this] { xCPSOncoStateChange(); });
    connect(xCPSOnco, &db::DataSource::fieldChanged, this, [this] {
        // The stamps and headings written by the insert handler change fields as well. While the
        // page itself is starting a row they are ignored, so the mark stands for the user's
        // changes only.
        if (!m_iniciando) m_tocado = true;
    });
    LigaControlesRegistro(m_ui->ts1Consulta, xCPSOnco);
    LigaControlesRegistro(m_ui->tsConsultaSub, xCPSOnco);

    prescquimio = new db::Query(s.Fatura, s.TransFatura, this);
    // Selected by patient and not by attendance, so records of earlier attendances are listed too,
    // the highest number first. The inner join to Paciente goes through Cps1, so a record whose
    // attendance no longer exists is left out.
    prescquimio->setSql(QStringList{
        QStringLiteral("Select CpsOnco.indice, CpsOnco.data1, paciente.a_nome, medicos.a_nome AS MEDICO, CpsOnco.primeira, CpsOnco.codigocps from CpsOnco"),
        QStringLiteral("left join Cps1 on CpsOnco.codigocps = Cps1.codigocps"), QStringLiteral("INNER join Paciente on (cps1.codigopac=paciente.codigopac)"),
        QStringLiteral("left join medicos on cps1.medresp = medicos.a_medicos"), QStringLiteral("where CpsOnco.codigopac = :codigopac"),
        QStringLiteral("order by indice desc ")});
    prescquimio->addField(QStringLiteral("DATA1"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    xPrescQuimio = new db::DataSource(prescquimio, this);
    m_ui->DBGrid15->setDataSource(xPrescQuimio);
    m_ui->DBGrid15->setColumns({{QStringLiteral("INDICE"), QStringLiteral("nº Prescrição"), 90},
                                {QStringLiteral("DATA1"), QStringLiteral("Data Prescrição"), 100},
                                {QStringLiteral("A_NOME"), QStringLiteral("Nome Paciente"), 220},
                                {QStringLiteral("MEDICO"), QStringLiteral("Médico Resp"), 180},
                                {QStringLiteral("PRIMEIRA"), QStringLiteral("Tipo"), 40},
                                {QStringLiteral("CODIGOCPS"), QStringLiteral("nº Atendimento"), 100}});
}

void TPaginaOncologia::criaItens()
{
    TSGBD& s = *SGBD();
    CPSOncoItens = new db::DataSet(s.Fatura, s.TransFatura, this);
    // The :indice parameter is supplied by the master, the current row of the prescription list,
    // so moving in the list changes the drugs shown.
    CPSOncoItens->setSql(QStringList{QStringLiteral("Select * from CPSONCOITENS"), QStringLiteral("WHERE cpsonco = :indice")});
    CPSOncoItens->beforeOpen = [this](db::Query&) {
        if (CPSOncoItens->insertSql().isEmpty()) paginaOncoComandos(CPSOncoItens, QStringLiteral("CPSONCOITENS"));
    };
    CPSOncoItens->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSONCOITENS"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    CPSOncoItens->setMasterSource(xPrescQuimio);
    CPSOncoItens->afterInsert = [this](db::DataSet& ds) {
        const bool lista = prescquimio->active() && !prescquimio->isEmpty();
        // A new drug belongs to the record selected in the list, which need not be the one open in
        // CPSONCO. With the list closed or empty it gets 0.
        regra::poe(&ds, "CPSONCO", lista ? prescquimio->fieldByName(QStringLiteral("INDICE"))->asInteger() : 0);
        paginaOncoCarimbo(ds, "1");
    };
    CPSOncoItens->afterEdit = [](db::DataSet& ds) { paginaOncoCarimbo(ds, "2"); };
    CPSOncoItens->beforePost = [](db::DataSet& ds) { paginaOncoAntesGravar(ds); };
    CPSOncoItens->afterPost = [](db::DataSet& ds) { paginaOncoDepoisGravar(ds); };
    CPSOncoItens->afterDelete = [](db::DataSet& ds) { paginaOncoDepoisGravar(ds); };
    // "Tipo" keeps the first character of what is typed or chosen.
    CPSOncoItens->addField(QStringLiteral("TIPODROGA"))->onSetText = [](db::Field& f, const QString& texto) {
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        // Choosing "P - PRÉ-MEDICACAO" stores "P", and typing " q" stores "Q". Text arriving while
        // no row is being written is dropped.
        if (paginaOncoEditando(ds)) f.setValue(texto.trimmed().left(1).toUpper());
    };
    xCPSOncoItens = new db::DataSource(CPSOncoItens, this);
    connect(xCPSOncoItens, &db::DataSource::stateChanged, this, [this] { xCPSOncoStateChange(); });
    ui::DBGrid* g = m_ui->GridProdutos;
    g->setDataSource(xCPSOncoItens);
    g->setColumns({{QStringLiteral("DROGA"), QStringLiteral("Droga"), 220},
                   {QStringLiteral("TIPODROGA"), QStringLiteral("Tipo"), 110},
                   {QStringLiteral("DOSEPROTOCOLO"), QStringLiteral("Dose Protocolo"), 90},
                   {QStringLiteral("MEDIDA"), QStringLiteral("Medida"), 60},
                   {QStringLiteral("TIPOINFUSAO"), QStringLiteral("Tempo de Infusão (min)"), 120},
                   {QStringLiteral("CICLO"), QStringLiteral("Dias de Infusão"), 100},
                   {QStringLiteral("VIA"), QStringLiteral("Via"), 100},
                   {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200}});
    g->setEditable(true);
    const auto lista = [g](const char* campo, const QStringList& itens) {
        ui::GridEditor e;
        e.pickList = itens;
        g->setFieldEditor(QString::fromLatin1(campo), e);
    };
    lista("DROGA", DrogasOncologia());
    lista("TIPODROGA", {QStringLiteral("Q - QUIMITERAPIA"), QStringLiteral("P - PRÉ-MEDICACAO")});
    lista("MEDIDA", {QStringLiteral("MG"), QStringLiteral("ML")});
    lista("VIA", {QStringLiteral("Via Oral"), QStringLiteral("Subcutâneo"), QStringLiteral("Venoso"), QStringLiteral("Intravesical"),
                  QStringLiteral("Intramuscular")});
    // Rows of odd number (the first, the third...) on a light blue ground.
    g->onDrawColumnCell = [](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        // linha counts from 0, so the first row is painted here and the second is left to the grid
        // by returning false. Selected and focused cells are left to it as well, which keeps their
        // highlight visible.
        if (linha % 2 != 0 || (o.state & (QStyle::State_Selected | QStyle::State_HasFocus))) return false;
        p->fillRect(o.rect, QColor(211, 228, 248));
        p->setPen(Qt::black);
        // The text is asked for by row number, because the field itself holds the value of the
        // current row and not of the one being painted.
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, f ? f->dataSet()->displayTextAt(linha, f->index()) : QString());
        return true;
    };
}

// Only remembers the source; nothing is read until abre is called. When the source is destroyed
// the pointer is cleared, and atendimento and paciente then give 0.
void TPaginaOncologia::ligaAtendimento(db::DataSource* fonte)
{
    m_atendimento = fonte;
    if (fonte)
        connect(fonte, &QObject::destroyed, this, [this] { m_atendimento = nullptr; });
}

// 0 stands for no attendance: no source, a closed dataset or an empty one. Code that starts a
// record tests for a number above 0 first.
double TPaginaOncologia::atendimento() const
{
    db::Query* a = m_atendimento ? m_atendimento->dataSet() : nullptr;
    if (!a || !a->active() || a->isEmpty()) return 0;
    return regra::num(a, "CODIGOCPS");
}

// Gives 0 under the same conditions as atendimento, which xCPSOncoStateChange uses to skip its
// query.
int TPaginaOncologia::paciente() const
{
    db::Query* a = m_atendimento ? m_atendimento->dataSet() : nullptr;
    if (!a || !a->active() || a->isEmpty()) return 0;
    return regra::inteiro(a, "CODIGOPAC");
}

// The parameter's name is found in the filter's own text, in capitals: "Where indice = :INDICE"
// with 57 opens record 57, and any filter without :INDICE is given its value as CODIGOCPS. An
// empty tipo lifts the restriction on the type.
void TPaginaOncologia::filtra(const QString& linhaFiltro, const QVariant& valor, const QString& tipo)
{
    CPSONCO->close();
    // The old parameter goes before the lines change, as the new filter may use the other name.
    CPSONCO->clearParams();
    CPSONCO->setSqlLine(1, linhaFiltro);
    CPSONCO->setSqlLine(2, tipo);
    CPSONCO->setParam(linhaFiltro.contains(QLatin1String(":INDICE")) ? QStringLiteral("INDICE") : QStringLiteral("CODIGOCPS"), valor);
    CPSONCO->open();
}

void TPaginaOncologia::abre()
{
    // The condition on the type is passed back as it stands, so opening keeps whatever restriction
    // the last page change or list choice left.
    filtra(QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"), atendimento(), CPSONCO->sql().value(2));
    // The list is reopened before the items, because they take their :indice from its current row.
    prescquimio->close();
    prescquimio->setParam(QStringLiteral("codigopac"), paciente());
    prescquimio->open();
    CPSOncoItens->close();
    CPSOncoItens->open();
    xCPSOncoStateChange();
}

bool TPaginaOncologia::grava()
{
    // Editors of both consultation pages are committed before the state is tested, so text not yet
    // handed to the record is saved with it. The result is false when nothing was pending.
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->commit();
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    if (!paginaOncoEditando(CPSONCO)) return false;
    CPSONCO->post();
    return true;
}

void TPaginaOncologia::fecha()
{
    // This must come before grava, which would otherwise save a first consultation holding only
    // its preset headings. A new row the user wrote in, or an existing one being changed, fails
    // the test and is posted below.
    if (CPSONCO->state() == db::State::Insert && m_iniciando == false && !m_tocado) CPSONCO->cancel();
    grava();
    CPSONCO->close();
}

void TPaginaOncologia::PageControl9Change()
{
    QWidget* p = m_ui->PageControl9->currentWidget();
    if (p == m_ui->ts1Consulta) {
        // The record being written is saved before the filter changes, under the conditions it was
        // opened with.
        grava();
        const QString linha = CPSONCO->sql().value(1);
        // A record opened from the list is selected by number, and that choice survives the page
        // change. Its number is copied out before filtra clears the parameters.
        const bool porNumero = linha.contains(QLatin1String(":INDICE"));
        filtra(linha, porNumero ? CPSONCO->param(QStringLiteral("INDICE")) : QVariant(atendimento()), QStringLiteral("and Cpsonco.primeira = 'P' "));
        // A patient without a first consultation starts it here; left untouched, it is dropped.
        if (!porNumero && CPSONCO->isEmpty() && atendimento() > 0) {
            // The question is asked for the whole patient: CPSONCO is limited to this attendance,
            // and the first consultation may have been recorded in an earlier one.
            db::Query q(CPSONCO->database(), CPSONCO->transaction());
            q.setSql(QStringLiteral("select primeira from cpsonco where primeira = 'P' and codigopac = :CODIGOPAC"));
            q.setParam(QStringLiteral("CODIGOPAC"), paciente());
            q.open();
            if (q.isEmpty()) {
                // Set before the append, since the insert handler reads it to mark the row and
                // fill the history headings.
                marca = QStringLiteral("P");
                m_iniciando = true;
                m_tocado = false;
                try {
                    CPSONCO->append();
                } catch (...) {
                    // The flag has to fall on failure too: left set, no later typing would be
                    // noticed and fecha would no longer drop an untouched row.
                    m_iniciando = false;
                    throw;
                }
                m_iniciando = false;
            }
        }
    } else if (p == m_ui->tsPrescricoes) {
        // Read again on each visit, so that records saved on the other pages since then appear in
        // the list.
        prescquimio->close();
        prescquimio->setParam(QStringLiteral("codigopac"), paciente());
        prescquimio->open();
    }
}

void TPaginaOncologia::DBGrid15DblClick()
{
    if (!prescquimio->active() || prescquimio->isEmpty()) return;
    const db::Field* n = prescquimio->fieldByName(QStringLiteral("INDICE"));
    if (n->isNull()) return;
    grava();
    // Lifting the restriction on the type matters here, as the chosen record may be of either kind
    // and the last page change may have left only 'P'.
    filtra(QStringLiteral("Where indice = :INDICE"), n->asInteger(), QString());
    const QString tipo = regra::tx(CPSONCO, "PRIMEIRA").trimmed();
    // QTabWidget signals the change during setCurrentWidget, so the flag needs to stand only
    // around these calls. Otherwise PageControl9Change would filter again on the first
    // consultation. A record of another type leaves the page as it is.
    m_mudandoPagina = true;
    if (tipo == QLatin1String("S")) m_ui->PageControl9->setCurrentWidget(m_ui->tsConsultaSub);
    else if (tipo == QLatin1String("P")) m_ui->PageControl9->setCurrentWidget(m_ui->ts1Consulta);
    m_mudandoPagina = false;
}

void TPaginaOncologia::IncluirQClick()
{
    // Without an attendance the record would have nothing to belong to, so none is started.
    if (atendimento() <= 0) return;
    if (!CPSONCO->active()) abre();
    m_ui->DBRichQueixaQ->setFocus();
    // "S" must be in place before the append, for the insert handler to give the row its type and
    // the examination headings. The row takes the current attendance even when the filter was
    // showing an older record.
    marca = QStringLiteral("S");
    CPSONCO->append();
    // A record begun with "Incluir" is the user's own, kept when the page is left.
    m_tocado = true;
}

void TPaginaOncologia::AlterarQClick()
{
    // Outside Browse the click does nothing, so a record already being written is not put into
    // edit a second time.
    if (CPSONCO->active() && !CPSONCO->isEmpty() && CPSONCO->state() == db::State::Browse) CPSONCO->edit();
}

void TPaginaOncologia::ConfirmarQClick()
{
    grava();
}

void TPaginaOncologia::NaoConfirmarQClick()
{
    if (!paginaOncoEditando(CPSONCO)) return;
    // Asked only when something is pending. Any answer but Yes leaves the record in edit; Yes
    // restores a changed record and discards a new one.
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças no registro?"), ui::Buttons::YesNo) ==
        ui::Answer::Yes)
        CPSONCO->cancel();
}

void TPaginaOncologia::ExcluirQClick()
{
    // A record being written must be confirmed or cancelled before it can be deleted.
    if (!CPSONCO->active() || CPSONCO->isEmpty() || CPSONCO->state() != db::State::Browse) return;
    // The delete is committed by the afterDelete handler as soon as it is done, so this question
    // is the last chance to keep the record.
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja excluir esta prescrição?"), ui::Buttons::YesNo) == ui::Answer::Yes)
        CPSONCO->remove();
}

void TPaginaOncologia::xCPSOncoStateChange()
{
    const bool editando = paginaOncoEditando(CPSONCO);
    // Browsing and editing exclude each other, and both are false while CPSONCO is closed, which
    // disables the buttons.
    const bool navegando = CPSONCO->active() && !editando;
    m_ui->IncluirQ->setEnabled(navegando);
    m_ui->ExcluirQ->setEnabled(navegando);
    // During an insert the query is skipped and AlterarQ keeps its last state; AlterarQClick tests
    // for Browse itself, so a click then has no effect.
    if (CPSONCO->state() != db::State::Insert) {
        // A patient with a first consultation has it changed on its own page only.
        bool temPrimeira = false;
        // This runs at every state change of the record or of its items, so each costs a query.
        // Without a patient it is skipped and only browsing decides.
        if (paciente() > 0) {
            db::Query q(CPSONCO->database(), CPSONCO->transaction());
            q.setSql(QStringLiteral("select primeira from cpsonco where primeira = 'P' and codigopac = :CODIGOPAC"));
            q.setParam(QStringLiteral("CODIGOPAC"), paciente());
            q.open();
            temPrimeira = !q.isEmpty();
        }
        m_ui->AlterarQ->setEnabled(!temPrimeira && navegando);
    }
    // Both pairs follow the same state, as the two pages edit one record.
    for (QPushButton* b : {m_ui->ConfirmarQ, m_ui->NaoConfirmarQ, m_ui->Confirmar1C, m_ui->NaoConfirmar1C}) b->setEnabled(editando);
}
