/*
 * Lets the user pick one of five bill types for a treatment and writes it straight to its INTER2
 * row. abre has to be called before the dialog is shown, as it stores the key that BitBtn1Click
 * updates and checks the current type. Saving goes through a query of its own, so the shared
 * Inter2 dataset is reopened after the commit to pick up the change.
 */
#include "attendance/MudaTipodeConta.h"
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/ErrorHandler.h"

namespace {
struct MudaTipoOpcao {
    const char* valor;
    const char* texto;
};
// The position in this table gives the button's id, object name and grid cell; the stored value is
// the separate first text.
constexpr MudaTipoOpcao mudaTipoOpcoes[] = {
    {"1", "Clinico"}, {"2", "U.T.I."}, {"3", "Semi"}, {"4", "UTI-Neuro"}, {"5", "Cirurgico"},
};
}  // namespace

TMudaTipodeConta::TMudaTipodeConta(QWidget* dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("MudaTipodeConta"));
    setWindowTitle(QStringLiteral("Mudar Tipo de Conta"));
    // With just the title hint the window has no close button in its title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* caixa = new QGroupBox(QStringLiteral(" Tipo de Fatura "), this);
    caixa->setObjectName(QStringLiteral("w_Grupo4"));
    auto* grade = new QGridLayout(caixa);
    m_grupo = new QButtonGroup(this);
    int i = 0;
    for (const MudaTipoOpcao& o : mudaTipoOpcoes) {
        auto* r = new QRadioButton(QString::fromUtf8(o.texto), caixa);
        r->setObjectName(QStringLiteral("w_Grupo4_%1").arg(i));
        r->setProperty("valor", QLatin1String(o.valor));
        // Two buttons to a row: index 3 lands in row 1, column 1.
        grade->addWidget(r, i / 2, i % 2);
        m_grupo->addButton(r, i);
        ++i;
    }
    m_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    m_gravar->setObjectName(QStringLiteral("BitBtn1"));
    connect(m_gravar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(caixa);
    lay->addWidget(m_gravar, 0, Qt::AlignRight);
}

void TMudaTipodeConta::abre(int inter2no)
{
    m_inter2no = inter2no;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FATURA, INTER2NO FROM INTER2 WHERE INTER2NO = :INTER2NO"));
    q.setParam(QStringLiteral("INTER2NO"), inter2no);
    q.open();
    // Trimmed so that padding in the column does not keep it from matching a choice; a missing row
    // gives an empty text.
    const QString atual = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("FATURA"))->asString().trimmed();
    ui::showChoiceOf(m_grupo, atual);
}

QString TMudaTipodeConta::escolhido() const
{
    QAbstractButton* b = m_grupo->checkedButton();
    return b ? b->property("valor").toString() : QString();
}

void TMudaTipodeConta::BitBtn1Click()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    // With no choice checked the column is set to null, not to an empty text.
    const QVariant fatura = escolhido().isEmpty() ? QVariant() : QVariant(escolhido());
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("UPDATE \"INTER2\" SET \"FATURA\" = :FATURA WHERE \"INTER2NO\" = :OLD_INTER2NO"));
    q.setParam(QStringLiteral("FATURA"), fatura);
    q.setParam(QStringLiteral("OLD_INTER2NO"), m_inter2no);
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
    // The shared treatments show the new type on the same treatment.
    parte->close();
    parte->open();
    parte->locate(QStringLiteral("INTER2NO"), {m_inter2no});
    // Reached only when the steps before it succeed; an error in the update or commit leaves the
    // dialog open.
    accept();
}
