#include "attendance/Glasgow.h"

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace {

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

TGLASGOW1::TGLASGOW1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GLASGOW1"));
    setWindowTitle(QStringLiteral("Escala de Coma de Glasgow"));
    auto* caixa = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    AberturaOcular = new QComboBox(this);
    AberturaOcular->setObjectName(QStringLiteral("AberturaOcular"));
    glasgowItens(AberturaOcular, {QStringLiteral("Espontânea"), QStringLiteral("Ao estímulo verbal"),
                                  QStringLiteral("Ao estímulo doloroso"), QStringLiteral("Ausente")});
    RespostaVerbal = new QComboBox(this);
    RespostaVerbal->setObjectName(QStringLiteral("RespostaVerbal"));
    glasgowItens(RespostaVerbal, {QStringLiteral("Orientada"), QStringLiteral("Confusa"),
                                  QStringLiteral("Palavras inapropriadas"), QStringLiteral("Sons incompreensíveis"),
                                  QStringLiteral("Ausente")});
    RespostaMotora = new QComboBox(this);
    RespostaMotora->setObjectName(QStringLiteral("RespostaMotora"));
    glasgowItens(RespostaMotora, {QStringLiteral("Obedece comandos"), QStringLiteral("Localiza a dor"),
                                  QStringLiteral("Retirada à dor"), QStringLiteral("Flexão anormal"),
                                  QStringLiteral("Extensão anormal"), QStringLiteral("Ausente")});
    Total = new QLabel(this);
    Total->setObjectName(QStringLiteral("Total"));
    form->addRow(QStringLiteral("Abertura ocular:"), AberturaOcular);
    form->addRow(QStringLiteral("Resposta verbal:"), RespostaVerbal);
    form->addRow(QStringLiteral("Resposta motora:"), RespostaMotora);
    form->addRow(QStringLiteral("Total:"), Total);
    caixa->addLayout(form);
    auto* botoes = new QDialogButtonBox(this);
    BotaoGravar = botoes->addButton(QStringLiteral("Gravar"), QDialogButtonBox::AcceptRole);
    BotaoGravar->setObjectName(QStringLiteral("BotaoGravar"));
    QPushButton* cancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    caixa->addWidget(botoes);
    for (QComboBox* c : {AberturaOcular, RespostaVerbal, RespostaMotora})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { atualizaTotal(); });
    connect(BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    atualizaTotal();
}

int TGLASGOW1::pontos() const
{
    return AberturaOcular->currentData().toInt() + RespostaVerbal->currentData().toInt() +
           RespostaMotora->currentData().toInt();
}

void TGLASGOW1::atualizaTotal() { Total->setText(QString::number(pontos())); }

void TGLASGOW1::showEvent(QShowEvent* evento)
{
    for (QComboBox* c : {AberturaOcular, RespostaVerbal, RespostaMotora}) c->setCurrentIndex(0);
    QDialog::showEvent(evento);
}

void TGLASGOW1::GravarClick()
{
    TSGBD* s = SGBD();
    db::Query grava(s->Fatura, s->TransFatura);
    grava.setSql(QStringLiteral("UPDATE OR INSERT INTO CPSOBS (CODIGOCPS, GLASGOW) VALUES (:CPS, :GLASGOW) MATCHING (CODIGOCPS)"));
    grava.setParam(QStringLiteral("CPS"), CodigoCPS);
    grava.setParam(QStringLiteral("GLASGOW"), QString::number(pontos()));
    grava.execSQL();
    s->TransFatura->commitRetaining();
    accept();
}
