/*
 * Builds a modal filter for a time range and an optional author, and turns the widgets' contents
 * into values the caller reads once the dialog is accepted. The widgets themselves hold the state:
 * de(), ate() and usuario() compute from them at each call, and only the screen-or-print choice is
 * stored apart. The interval list merely fills in the two dates, which can still be edited by
 * hand. carregaUsuarios() has to run before an author can be picked, since the constructor leaves
 * that list empty.
 */
#include "nursing/FiltroLancEvolucao.h"

#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// "hh:mm" typed in a time edit; an unreadable one counts as `padrao`.
QTime filtroEvolHora(const QLineEdit* e, const QTime& padrao)
{
    // The input mask admits digits but not only real times: "25:10" can be typed, fails to parse
    // here and yields `padrao`.
    const QTime t = QTime::fromString(e->text().trimmed(), QStringLiteral("hh:mm"));
    return t.isValid() ? t : padrao;
}

}  // namespace

TFiltroLancEvolucao::TFiltroLancEvolucao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FiltroLancEvolucao"));
    setWindowTitle(QStringLiteral("Seleção de Lançamentos"));
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Intervalo de Data "), this);
    auto* g = new QGridLayout(grupo);
    w_Intervalo = new QComboBox(grupo);
    w_Intervalo->setObjectName(QStringLiteral("w_Intervalo"));
    // The position of each entry is the period number handed to core::DataInicialPeriodo and
    // core::DataFinalPeriodo, so reordering the list changes the dates it gives.
    w_Intervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                           QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    w_Data1 = new QDateEdit(QDate::currentDate(), grupo);
    w_Data1->setObjectName(QStringLiteral("w_Data1"));
    w_Data2 = new QDateEdit(QDate::currentDate(), grupo);
    w_Data2->setObjectName(QStringLiteral("w_Data2"));
    for (QDateEdit* d : {w_Data1, w_Data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    w_Hora1 = new QLineEdit(QStringLiteral("00:00"), grupo);
    w_Hora1->setObjectName(QStringLiteral("w_Hora1"));
    w_Hora2 = new QLineEdit(QStringLiteral("23:59"), grupo);
    w_Hora2->setObjectName(QStringLiteral("w_Hora2"));
    for (QLineEdit* h : {w_Hora1, w_Hora2}) {
        h->setInputMask(QStringLiteral("90:00;_"));
        h->setMaximumWidth(60);
    }
    g->addWidget(w_Intervalo, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("De"), grupo), 1, 0);
    g->addWidget(w_Data1, 1, 1);
    g->addWidget(w_Hora1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Até"), grupo), 2, 0);
    g->addWidget(w_Data2, 2, 1);
    g->addWidget(w_Hora2, 2, 2);
    raiz->addWidget(grupo);
    auto* linhaUsuario = new QHBoxLayout;
    cbusuario = new QCheckBox(QStringLiteral("Usuário"), this);
    cbusuario->setObjectName(QStringLiteral("cbusuario"));
    dblkUsuario = new QComboBox(this);
    dblkUsuario->setObjectName(QStringLiteral("dblkUsuario"));
    // Matches the unticked box at the start; toggled fires only on a change, so the connection
    // below would not set this first state.
    dblkUsuario->setEnabled(false);
    dblkUsuario->setMinimumWidth(260);
    linhaUsuario->addWidget(cbusuario);
    linhaUsuario->addWidget(dblkUsuario, 1);
    raiz->addLayout(linhaUsuario);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Tela"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    botoes->addStretch();
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        // Otherwise Enter in one of the fields would press a button and close the dialog.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    // Connected after the list is filled, so the initial "Hoje" does not fire it; both dates
    // already start as today.
    connect(w_Intervalo, &QComboBox::currentIndexChanged, this, [this] { w_IntervaloChange(); });
    connect(cbusuario, &QCheckBox::toggled, dblkUsuario, &QWidget::setEnabled);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { confirma(false); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { confirma(true); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFiltroLancEvolucao::carregaUsuarios(int atual)
{
    // Must be read before clear(). A list filled earlier keeps its present choice, and `atual`
    // counts only on the first load.
    const QVariant escolhido = dblkUsuario->count() ? dblkUsuario->currentData() : QVariant(atual);
    dblkUsuario->clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A null ATIVO counts as active; only 'N' excludes a user.
    q.setSql(QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS WHERE COALESCE(ATIVO, 'S') <> 'N' ORDER BY A_NOME"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        dblkUsuario->addItem(q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed() + QStringLiteral(" - ") +
                                 q.fieldByName(QStringLiteral("CODIGO"))->asString(),
                             q.fieldByName(QStringLiteral("CODIGO"))->asInteger());
    const int i = dblkUsuario->findData(escolhido.toInt());
    // Adding the first item selects it automatically, so an absent user (index -1) must clear the
    // selection explicitly rather than leave the first name chosen.
    dblkUsuario->setCurrentIndex(i);
}

void TFiltroLancEvolucao::w_IntervaloChange()
{
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

QDateTime TFiltroLancEvolucao::de() const { return QDateTime(w_Data1->date(), filtroEvolHora(w_Hora1, QTime(0, 0))); }

QDateTime TFiltroLancEvolucao::ate() const
{
    // "14:30" gives 14:30:59, so entries made during the end minute are still inside the range.
    const QTime h = filtroEvolHora(w_Hora2, QTime(23, 59));
    return QDateTime(w_Data2->date(), QTime(h.hour(), h.minute(), 59));
}

int TFiltroLancEvolucao::usuario() const
{
    if (!cbusuario->isChecked()) return 0;
    return dblkUsuario->currentIndex() < 0 ? 0 : dblkUsuario->currentData().toInt();
}

void TFiltroLancEvolucao::confirma(bool imprimir)
{
    // Returning before accept() keeps the dialog open, so a ticked box without an author never
    // passes as "every author", which usuario() would report as 0.
    if (cbusuario->isChecked() && dblkUsuario->currentIndex() < 0) return ui::information(QStringLiteral("Favor Seleciona um usuário"));
    // Set before accept(), which ends the dialog and lets the caller read it; closing with
    // "&Fechar" leaves the earlier value.
    m_imprimir = imprimir;
    accept();
}
