/*
 * Builds the controls and scrolled pages of the record windows and carries out the work on a
 * record's body regions. The builders connect nothing to data: they leave the column in the
 * "campo" property and an object name for later binding, and return widgets without a parent that
 * the page functions then adopt. For the regions, ligaRegioes sets up the detail rows once. A
 * click on the map then goes through abreRegiaoDoRegistro, which saves the record and opens the
 * rows, before vaiParaRegiao finds or adds the region. Saving, rereading and redrawing are
 * separate steps left to the window.
 */
#include "wound_care/ControlesRegistro.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "wound_care/MapaCorporal.h"

namespace controles {

namespace {

// Captions hold accented Portuguese in UTF-8, which a Latin-1 conversion would garble; the plain
// ASCII names and columns use QLatin1String instead.
QString u8cr(const char* t) { return QString::fromUtf8(t); }

// Passing the group as parent installs the layout on it, so the group owns the grid and whatever
// is added to it.
QGridLayout* gradeDoGrupoCr(QGroupBox* g)
{
    auto* l = new QGridLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(1);
    return l;
}

// The columns of groups side by side, each pushed to the top.
void poeColunasCr(QHBoxLayout* h, const std::vector<std::vector<QWidget*>>& colunas)
{
    for (const auto& coluna : colunas) {
        auto* v = new QVBoxLayout;
        for (QWidget* g : coluna) v->addWidget(g);
        v->addStretch();
        // The equal stretch factor shares the width evenly between the columns, however many
        // groups each holds.
        h->addLayout(v, 1);
    }
}

QScrollArea* areaCr(const char* nome)
{
    auto* area = new QScrollArea;
    area->setObjectName(QLatin1String(nome));
    // Lets the content follow the width of the window; otherwise it would stay at its own
    // preferred size.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

}  // namespace

// The group carries the column and each button its stored value, so both are needed to read or
// write the choice. The buttons exclude one another because they share the group as parent.
QGroupBox* escolha(const char* coluna, const char* titulo, std::initializer_list<Opcao> opcoes, int porLinha)
{
    auto* g = new QGroupBox(u8cr(titulo));
    g->setObjectName(QStringLiteral("g_") + QLatin1String(coluna));
    g->setProperty("campo", QLatin1String(coluna));
    QGridLayout* l = gradeDoGrupoCr(g);
    int i = 0;
    for (const Opcao& o : opcoes) {
        auto* r = new QRadioButton(u8cr(o.texto));
        r->setObjectName(QStringLiteral("r_%1_%2").arg(QLatin1String(coluna), QLatin1String(o.valor)));
        r->setProperty("valor", QLatin1String(o.valor));
        // Fills row by row: with porLinha 2, the fourth option (i = 3) lands in row 1, column 1.
        // porLinha must be above zero, as it is the divisor.
        l->addWidget(r, i / porLinha, i % porLinha);
        ++i;
    }
    return g;
}

// Unlike escolha, the column goes on each box and the group has none, because every box is stored
// on its own.
QGroupBox* marcas(const char* nome, const char* titulo, std::initializer_list<Marca> marcas, int porLinha)
{
    auto* g = new QGroupBox(u8cr(titulo));
    g->setObjectName(QLatin1String(nome));
    QGridLayout* l = gradeDoGrupoCr(g);
    int i = 0;
    for (const auto& [coluna, texto] : marcas) {
        auto* c = new QCheckBox(u8cr(texto));
        c->setObjectName(QStringLiteral("c_") + QLatin1String(coluna));
        c->setProperty("campo", QLatin1String(coluna));
        l->addWidget(c, i / porLinha, i % porLinha);
        ++i;
    }
    return g;
}

ui::DBEdit* edicao(const char* coluna, int largura)
{
    auto* e = new ui::DBEdit;
    e->setObjectName(QStringLiteral("e_") + QLatin1String(coluna));
    e->setProperty("campo", QLatin1String(coluna));
    if (largura > 0) e->setMaximumWidth(largura);
    return e;
}

// The name comes from the caller, so a column already edited elsewhere can be shown again without
// two controls sharing an object name. The width always applies here; 0 does not mean unlimited as
// it does in edicao.
ui::DBEdit* campo(const char* nome, const char* coluna, int largura)
{
    auto* e = new ui::DBEdit;
    e->setObjectName(QLatin1String(nome));
    e->setProperty("campo", QLatin1String(coluna));
    e->setMaximumWidth(largura);
    return e;
}

QLabel* rotulo(const char* texto, QWidget* buddy)
{
    auto* l = new QLabel(u8cr(texto));
    l->setBuddy(buddy);
    return l;
}

// The new box becomes the parent of the edit. The closing stretch keeps label, edit and trailing
// text together at the left.
QWidget* rotulado(const char* rotulo, QWidget* e, const char* depois)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* r = new QLabel(u8cr(rotulo));
    r->setBuddy(e);
    l->addWidget(r);
    l->addWidget(e);
    if (depois) l->addWidget(new QLabel(u8cr(depois)));
    l->addStretch();
    return w;
}

QScrollArea* pagina(const char* nome, const std::vector<std::vector<QWidget*>>& colunas)
{
    QScrollArea* area = areaCr(nome);
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(2, 2, 2, 2);
    poeColunasCr(h, colunas);
    // The content has its layout before it is handed over, as QScrollArea expects; from here the
    // area owns it.
    area->setWidget(w);
    return area;
}

QScrollArea* paginaComBase(const char* nome, const std::vector<std::vector<QWidget*>>& colunas, const std::vector<QWidget*>& embaixo)
{
    QScrollArea* area = areaCr(nome);
    auto* w = new QWidget;
    auto* pagina = new QVBoxLayout(w);
    pagina->setContentsMargins(2, 2, 2, 2);
    auto* h = new QHBoxLayout;
    // The columns sit in a row of their own above the wide groups, so a long option below does not
    // widen a single column.
    pagina->addLayout(h);
    poeColunasCr(h, colunas);
    for (QWidget* g : embaixo) pagina->addWidget(g);
    pagina->addStretch();
    area->setWidget(w);
    return area;
}

qint64 escolheNoMapa(QWidget* dono)
{
    // The map is created once per owner and found again on later calls. As a child of dono it is
    // destroyed with it.
    auto* mapa = dono->findChild<TOcupLeito*>();
    if (!mapa) mapa = new TOcupLeito(dono);
    // Blocks until the map is closed. The outcome of exec is not looked at; Codigocps alone
    // carries the choice.
    mapa->exec();
    return static_cast<qint64>(mapa->Codigocps);
}

void ligaRegioes(db::DataSet* regioes, db::DataSet* registro, db::DataSource* fonte)
{
    regioes->addCalculatedField(QStringLiteral("NomeParteCorpo"), db::FieldType::String, mapacorporal::tamanhoNome);
    regioes->onCalcFields = [](db::Query& q) {
        const db::Field* c = q.fieldByName(QStringLiteral("PARTEDOCORPO"));
        // A row just added has no region yet, so a null gives an empty name instead of a lookup
        // for a code that is not there.
        q.fieldByName(QStringLiteral("NomeParteCorpo"))->setValue(c->isNull() ? QString() : mapacorporal::nomeCampo(c->asInteger()));
    };
    regioes->setMasterSource(fonte);
    // The key is copied from the record when the region row is created. The handler keeps the
    // pointer, so registro must live as long as regioes can add rows.
    regioes->onNewRecord = [registro](db::DataSet& ds) { regra::poe(&ds, "PELE", registro->fieldByName(QStringLiteral("INDICE"))->value()); };
    // A record being added has no regions yet: the previous record's leave
    // the screen (their list, the map, the type of the region shown) until
    // it is saved or given up, when the list is read for the record shown.
    QObject::connect(fonte, &db::DataSource::stateChanged, regioes, [regioes, registro] {
        if (registro->state() == db::State::Insert) {
            // Region rows still being written are left open, since closing them would drop what
            // was typed.
            if (regioes->active() && !registro::editando(regioes)) regioes->close();
        } else if (!regioes->active() && registro->active()) {
            // Opening reads the database and can fail. The guard handles the error here, because
            // an exception must not leave a Qt slot.
            ui::runGuarded([regioes] { regioes->open(); });
        }
    });
}

int regiaoAtual(db::Query* regioes)
{
    // An empty set counts as having no region unless a row is being inserted; that way the first
    // region of a record is already reported before it is saved.
    if (!regioes->active() || (regioes->isEmpty() && regioes->state() != db::State::Insert)) return 0;
    const db::Field* f = regioes->fieldByName(QStringLiteral("PARTEDOCORPO"));
    return f->isNull() ? 0 : f->asInteger();
}

void marcaRegioes(TMapaCorporal* mapa, db::Query* registro, db::Query* regioes, const QString& tabela)
{
    // Clearing comes before the early return, so a window without a record shows an empty map and
    // not the last one's marks.
    mapa->LimpaMapaCorporal();
    if (!registro::temLinha(registro)) return;
    // A separate query walks the saved rows, which leaves the cursor of regioes, and the row shown
    // on screen, where they are.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT PARTEDOCORPO FROM %1 WHERE PELE = :PELE").arg(tabela));
    q.setParam(QStringLiteral("PELE"), registro->fieldByName(QStringLiteral("INDICE"))->value());
    q.open();
    for (; !q.eof(); q.next())
        if (!q.field(0)->isNull()) mapa->MarcaRegiaoMapaCorporal(q.field(0)->asInteger());
    const int atual = regiaoAtual(regioes);
    // A row being inserted is not in the table yet, so the query above cannot find it and it is
    // marked by hand. Only a row already saved is highlighted below.
    if (regioes->active() && regioes->state() == db::State::Insert && atual > 0) mapa->MarcaRegiaoMapaCorporal(atual);
    if (atual > 0 && regioes->state() != db::State::Insert) mapa->DestacaRegiao(atual);
}

bool abreRegiaoDoRegistro(TJanelaRegistro* janela, db::DataSet* regioes, int codigo)
{
    // Checked before anything else, so a click outside the known regions does not cause the record
    // to be saved.
    if (codigo < mapacorporal::primeiraRegiao || codigo > mapacorporal::ultimaRegiao) return false;
    if (registro::editando(janela->Registro)) {
        janela->ConfirmarClick();
        // Still editing after the confirmation means the save did not go through; adding a region
        // now would hang it from an unsaved record.
        if (registro::editando(janela->Registro)) return false;
    }
    if (!registro::temLinha(janela->Registro)) return false;
    if (!regioes->active()) regioes->open();
    return true;
}

void vaiParaRegiao(const QWidget* janela, db::DataSet* regioes, int codigo)
{
    // Looking for the row first keeps a region from being added twice, and lets a user without the
    // right to insert still reach an existing one.
    if (regioes->locate(QStringLiteral("PARTEDOCORPO"), {codigo})) return;
    ExigeDireito(janela, "INCLUIR");
    regioes->append();
    regra::poe(regioes, "PARTEDOCORPO", codigo);
}

void releRegioes(db::DataSet* regioes, int voltaPara, bool& redesenhando)
{
    redesenhando = true;
    // The destructor clears the flag on every way out, including an exception from open; a flag
    // left true would keep the window ignoring row changes.
    struct Volta {
        bool& f;
        ~Volta() { f = false; }
    } volta{redesenhando};
    regioes->close();
    regioes->open();
    // Reopening loses the position. If the region has been deleted meanwhile, locate finds nothing
    // and its result is ignored.
    if (voltaPara > 0) regioes->locate(QStringLiteral("PARTEDOCORPO"), {voltaPara});
}

void gravaRegiao(db::DataSet* regioes)
{
    // Store is reached only if post succeeds; an exception from post leaves this unit without its
    // commit.
    db::TransactionUnit unidade(regioes->transaction());
    regioes->post();
    unidade.store();
}

bool excluiRegiao(const QWidget* janela, db::DataSet* regioes)
{
    ExigeDireito(janela, "EXCLUIR");
    // Refuses when there is no row or when one is being written, so the question below always
    // concerns a saved region.
    if (!registro::temLinha(regioes) || registro::editando(regioes)) return false;
    if (!ui::confirm(QString::fromUtf8("Você gostaria realmente Excluir Região?"))) return false;
    // The unit starts only after the user has answered, so no transaction unit waits on the open
    // question.
    db::TransactionUnit unidade(regioes->transaction());
    regioes->remove();
    unidade.store();
    return true;
}

QString nomeProfissional(const QString& codigo)
{
    if (codigo.isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"));
    // Text that is not a number converts to 0, so it is looked up as code 0.
    q.setParam(QStringLiteral("M"), codigo.toInt());
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

std::pair<QString, QString> alaELeito(const QString& cps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The left joins keep a bed period whose ward or bed has no match. Date and then time, both
    // descending, pick the latest: of two periods on one day, 08:00 and 15:00, the one at 15:00 is
    // returned.
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 A.A_NOME, L.A_NOME FROM INTER4 I"), QStringLiteral("LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA)"),
                         QStringLiteral("LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO)"), QStringLiteral("WHERE I.CODIGOINT = :CPS"),
                         QStringLiteral("ORDER BY I.DATA DESC, I.HORA DESC")});
    q.setParam(QStringLiteral("CPS"), cps.toLongLong());
    q.open();
    if (q.isEmpty()) return {};
    return {q.field(0)->asString().trimmed(), q.field(1)->asString().trimmed()};
}

}  // namespace controles
