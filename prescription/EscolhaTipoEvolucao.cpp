/*
 * Asks which kind of evolution to add and appends the row with its type filled in. The caller sets
 * Evolucoes and Prescricao before showing the dialog, since each showing reads the prescriber's
 * flags to enable the buttons. A click on one of the first three runs NovaEvolucao, which closes
 * the dialog as accepted; the fourth rejects it without adding a row.
 */
#include "prescription/EscolhaTipoEvolucao.h"

#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_EscolhaTipoEvolucao.h"

TEscolhaTipoEvolucao::TEscolhaTipoEvolucao(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TEscolhaTipoEvolucao>())
{
    m_ui->setupUi(this);
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn3 = m_ui->BitBtn3;
    BitBtn4 = m_ui->BitBtn4;
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { NovaEvolucao(QStringLiteral("0")); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { NovaEvolucao(QStringLiteral("1")); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { NovaEvolucao(QStringLiteral("2")); }));
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares it.
TEscolhaTipoEvolucao::~TEscolhaTipoEvolucao() = default;

void TEscolhaTipoEvolucao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TEscolhaTipoEvolucao::FormActivate()
{
    // Only a flag set to "N" takes the kind away; an empty one keeps it.
    BitBtn1->setEnabled(regra::tx(Prescricao, "PLANTONISTA").trimmed() != QLatin1String("N"));
    BitBtn2->setEnabled(regra::tx(Prescricao, "DIARISTA").trimmed() != QLatin1String("N"));
    BitBtn3->setEnabled(regra::tx(Prescricao, "ESPECIALISTA").trimmed() != QLatin1String("N"));
}

// The user's function outranks the button: "Enfermeira" is cut to "ENFERM", gets TIPO 1 and leaves
// TIPOMED unset. Without a dataset the dialog stays open. The row is not posted here.
void TEscolhaTipoEvolucao::NovaEvolucao(const QString& tipoMed)
{
    if (!Evolucoes) return;
    Evolucoes->append();
    const TDadosUsuarios* u = DadosUsuarios();
    const QString funcao = u ? regra::tx(u->Vendedor, "FUNCAO").trimmed().left(6).toUpper() : QString();
    if (funcao == QLatin1String("ENFERM")) {
        regra::poe(Evolucoes, "TIPO", QStringLiteral("1"));
    } else {
        regra::poe(Evolucoes, "TIPO", QStringLiteral("2"));
        regra::poe(Evolucoes, "TIPOMED", tipoMed);
    }
    accept();
}
