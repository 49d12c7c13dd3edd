/*
 * Lets the user pick four coded values of the shared attendance row with radio buttons. An index
 * from 0 to 3 ties a group to its box, its option table and its column, so their orders must
 * agree. Showing the dialog loads the row into the groups, and done writes the choices back before
 * closing, without posting. AoSairDoCid decides whether the dialog is needed and puts the row in
 * edit first.
 */
#include "physician_record/InfoANS.h"

#include <cstddef>

#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_InfoANS.h"

namespace {

// texto is the caption, with & marking the shortcut key; valor is the code kept in the column.
struct InfoAnsOpcao {
    const char* texto;
    const char* valor;
};
constexpr InfoAnsOpcao infoAnsTipos[] = {{"&A - Aguda", "A"}, {"&C - Crônica", "C"}};
constexpr InfoAnsOpcao infoAnsAcidentes[] = {{"&0-de Trabalho", "0"}, {"&1-de Trânsito", "1"}, {"&2-Outros", "2"}};
constexpr InfoAnsOpcao infoAnsTempos[] = {
    {"&0", "0"},  {"&1", "1"},    {"&2", "2"},    {"&3", "3"},    {"&4", "4"},    {"&5", "5"},   {"&6", "6"},
    {"&7", "7"},  {"&8", "8"},    {"&9", "9"},    {"10", "10"},   {"15", "15"},   {"20", "20"},  {"30", "30"},
    {"60", "60"}, {"90", "90"},   {"120", "120"}, {"150", "150"}, {"180", "180"}, {"210", "210"}};
constexpr InfoAnsOpcao infoAnsUnidades[] = {{"&D-Dias", "D"}, {"&M-Meses", "M"}, {"&A-Anos", "A"}};

// Same order as m_grupos in the constructor: a swap here would write one group's code into
// another's column.
const char* const infoAnsColunas[] = {"TIPODOENCA", "INDICAACIDENTE", "TEMPODOENCA", "TEMPODOENCAUND"};

// N comes from the option table, so a new entry gets its button with no count to update. The form
// must give the box a grid layout, as the cast below does not check it.
template <std::size_t N>
QButtonGroup* infoAnsGrupo(QDialog* dono, QGroupBox* caixa, const InfoAnsOpcao (&opcoes)[N], int colunas)
{
    auto* grade = static_cast<QGridLayout*>(caixa->layout());
    auto* grupo = new QButtonGroup(dono);
    grupo->setObjectName(caixa->objectName() + QStringLiteral("Opcoes"));
    for (std::size_t i = 0; i < N; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(opcoes[i].texto), caixa);
        r->setObjectName(QStringLiteral("%1_%2").arg(caixa->objectName()).arg(i));
        // Valor reads the chosen code back from this property, not from the caption.
        r->setProperty("valor", QString::fromLatin1(opcoes[i].valor));
        // Fills row by row: with the 20 durations in 6 columns, index 11 ("15") goes to row 1,
        // column 5, the end of the second row.
        grade->addWidget(r, int(i) / colunas, int(i) % colunas);
        grupo->addButton(r, int(i));
    }
    return grupo;
}

}  // namespace

TInfoANS::TInfoANS(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TInfoANS>())
{
    m_ui->setupUi(this);
    // AoSairDoCid looks the dialog up by this name, so the two must match.
    setObjectName(QStringLiteral("TInfoANS"));
    xCPS1 = new db::DataSource(DadosAtendimento()->CPS1, this);
    m_caixas[0] = m_ui->DBRadioGroup1;
    m_caixas[1] = m_ui->DBRadioGroup2;
    m_caixas[2] = m_ui->DBRadioGroup3;
    m_caixas[3] = m_ui->DBRadioGroup4;
    m_grupos[0] = infoAnsGrupo(this, m_caixas[0], infoAnsTipos, 2);
    m_grupos[1] = infoAnsGrupo(this, m_caixas[1], infoAnsAcidentes, 3);
    m_grupos[2] = infoAnsGrupo(this, m_caixas[2], infoAnsTempos, 6);
    m_grupos[3] = infoAnsGrupo(this, m_caixas[3], infoAnsUnidades, 3);
    // A choice in one of the first three groups moves on to the next.
    for (int g = 0; g < 3; ++g)
        connect(m_grupos[g], &QButtonGroup::buttonClicked, this, [this, g] { focaGrupo(g + 1); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TInfoANS::~TInfoANS() = default;

const char* TInfoANS::Coluna(int grupo) { return infoAnsColunas[grupo]; }

QString TInfoANS::Valor(int grupo) const
{
    const QAbstractButton* b = m_grupos[grupo]->checkedButton();
    return b ? b->property("valor").toString() : QString();
}

void TInfoANS::Escolhe(int grupo, const QString& valor)
{
    ui::showChoiceOf(m_grupos[grupo], valor);
}

void TInfoANS::mostraValores()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Without a row the groups are cleared, so that choices from an earlier showing do not remain.
    const bool temLinha = c->active() && !c->isEmpty();
    for (int g = 0; g < 4; ++g)
        Escolhe(g, temLinha ? c->fieldByName(QLatin1String(Coluna(g)))->asString().trimmed() : QString());
}

void TInfoANS::focaGrupo(int grupo)
{
    // Focus goes to the chosen option, or to the group's first when none is chosen.
    QAbstractButton* b = m_grupos[grupo]->checkedButton();
    if (!b && !m_grupos[grupo]->buttons().isEmpty()) b = m_grupos[grupo]->buttons().first();
    if (b) b->setFocus();
}

void TInfoANS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Loaded at each showing, because AoSairDoCid reuses the dialog and the row may have changed
    // since.
    mostraValores();
    focaGrupo(0);
}

void TInfoANS::GravaValores()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    for (int g = 0; g < 4; ++g) {
        db::Field* f = c->fieldByName(QLatin1String(Coluna(g)));
        const QString v = Valor(g);
        // Compared after trimming, so a stored "A" with trailing blanks counts as unchanged and
        // does not put the row into edit.
        if (f->asString().trimmed() == v) continue;
        if (c->state() == db::State::Browse) c->edit();
        if (v.isEmpty()) f->clear();
        else f->setAsString(v);
    }
}

void TInfoANS::done(int r)
{
    // QDialog comes through done on accept, on reject and on closing the window, so this one place
    // covers them. The write goes first, so that exec returns with the choices already in the row.
    ui::runGuarded([this] { GravaValores(); });
    QDialog::done(r);
}

bool TInfoANS::AoSairDoCid(QWidget* dono, const std::function<int(TInfoANS&)>& mostra)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return false;
    if (LeParametro(QStringLiteral("ANSTela")).trimmed() != QLatin1String("1")) return false;
    // An attendance whose TIPODOENCA already holds "A" or "C" is not asked again; one with only
    // blanks is.
    if (!c->fieldByName(QStringLiteral("TIPODOENCA"))->asString().trimmed().isEmpty()) return false;
    if (c->state() == db::State::Browse) c->edit();
    // A dialog made earlier under the same dono is used again instead of adding another child.
    auto* dialogo = dono ? dono->findChild<TInfoANS*>(QStringLiteral("TInfoANS")) : nullptr;
    if (!dialogo) dialogo = new TInfoANS(dono);
    if (mostra) mostra(*dialogo);
    else dialogo->exec();
    // Tells that the dialog was shown, not what was chosen: the results of mostra and exec are not
    // used.
    return true;
}
