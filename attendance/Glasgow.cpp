/*
 * Scores a patient from three lists of answers and stores the sum for one attendance. Each list
 * entry carries its points as item data, which pontos() adds up both for the label and for saving.
 * The caller sets CodigoCPS before the user saves, because it is the key the score is written
 * under.
 */
#include "attendance/Glasgow.h"

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Glasgow.h"

namespace {

// The points come from the position and the list's length: four entries become 4, 3, 2 and 1.
// Adding, removing or reordering an answer therefore changes the scores of the list.
void glasgowItens(QComboBox* lista, const QStringList& itens)
{
    // Items from the highest score down: the first is the best answer.
    int pontos = static_cast<int>(itens.size());
    for (const QString& item : itens) {
        lista->addItem(QStringLiteral("%1 - %2").arg(pontos).arg(item), pontos);
        --pontos;
    }
}

}  // namespace

TGLASGOW1::TGLASGOW1(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::GLASGOW1>())
{
    m_ui->setupUi(this);
    AberturaOcular = m_ui->AberturaOcular;
    RespostaVerbal = m_ui->RespostaVerbal;
    RespostaMotora = m_ui->RespostaMotora;
    Total = m_ui->Total;
    BotaoGravar = m_ui->BotaoGravar;
    glasgowItens(AberturaOcular, {QStringLiteral("Espontânea"), QStringLiteral("Ao estímulo verbal"),
                                  QStringLiteral("Ao estímulo doloroso"), QStringLiteral("Ausente")});
    glasgowItens(RespostaVerbal, {QStringLiteral("Orientada"), QStringLiteral("Confusa"),
                                  QStringLiteral("Palavras inapropriadas"), QStringLiteral("Sons incompreensíveis"),
                                  QStringLiteral("Ausente")});
    glasgowItens(RespostaMotora, {QStringLiteral("Obedece comandos"), QStringLiteral("Localiza a dor"),
                                  QStringLiteral("Retirada à dor"), QStringLiteral("Flexão anormal"),
                                  QStringLiteral("Extensão anormal"), QStringLiteral("Ausente")});
    // Connected after the lists are filled, so the total is computed once below instead of during
    // the filling.
    for (QComboBox* c : {AberturaOcular, RespostaVerbal, RespostaMotora})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { atualizaTotal(); });
    connect(BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    connect(m_ui->BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
    atualizaTotal();
}

TGLASGOW1::~TGLASGOW1() = default;

// Ranges from 3 (1 + 1 + 1) to 15 (4 + 5 + 6).
int TGLASGOW1::pontos() const
{
    return AberturaOcular->currentData().toInt() + RespostaVerbal->currentData().toInt() +
           RespostaMotora->currentData().toInt();
}

void TGLASGOW1::atualizaTotal() { Total->setText(QString::number(pontos())); }

// A reused dialog starts again from the best answers, a total of 15, not from the previous
// choices.
void TGLASGOW1::showEvent(QShowEvent* evento)
{
    for (QComboBox* c : {AberturaOcular, RespostaVerbal, RespostaMotora}) c->setCurrentIndex(0);
    QDialog::showEvent(evento);
}

void TGLASGOW1::GravarClick()
{
    TSGBD* s = SGBD();
    db::Query grava(s->Fatura, s->TransFatura);
    // MATCHING updates the GLASGOW column of an existing notes row and leaves its other columns
    // alone; without such a row, one is inserted.
    grava.setSql(QStringLiteral("UPDATE OR INSERT INTO CPSOBS (CODIGOCPS, GLASGOW) VALUES (:CPS, :GLASGOW) MATCHING (CODIGOCPS)"));
    grava.setParam(QStringLiteral("CPS"), CodigoCPS);
    grava.setParam(QStringLiteral("GLASGOW"), QString::number(pontos()));
    grava.execSQL();
    s->TransFatura->commitRetaining();
    // Reached only after the commit, so an exception while storing leaves the dialog open with its
    // answers.
    accept();
}
