/*
 * Shows the insert text and basic data of a kit's first product in a dialog that edits nothing.
 * Two queries run one after the other on two databases: Pacote turns the kit into a product code,
 * and Produtos reads that product with its group name. The data source over Produtos feeds the
 * bound edits and the rich text, and its recordChanged signal sets the two radio buttons. The
 * caller sets the PACOTE parameter before the window is shown, because showEvent runs abre, which
 * opens both queries at once.
 */
#include "pharmacy/MostraBula.h"

#include <QtCore/QStringList>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"

TMostraBula::TMostraBula(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MostraBula"));
    setWindowTitle(QStringLiteral("Mostra Bula de Medicação"));
    resize(720, 560);
    TSGBD& s = *SGBD();
    Pacote = new db::Query(s.Fatura, s.TransFatura, this);
    Pacote->setObjectName(QStringLiteral("Pacote"));
    // The first product the kit lists.
    Pacote->setSql(QStringList{QStringLiteral("SELECT FIRST 1 CODIGO "), QStringLiteral("FROM PACOTE2"), QStringLiteral("WHERE PACOTE = :PACOTE"),
                               QStringLiteral("ORDER BY INDICE")});
    Produtos = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    Produtos->setObjectName(QStringLiteral("Produtos"));
    // The inner join means that a product whose group is not in GRUPO1 gives no row, and the
    // window then stays as empty as for an unknown product.
    Produtos->setSql(QStringList{QStringLiteral("SELECT Produtos.NUMERO, Produtos.A_NOME, Produtos.MARCA, Produtos.OBSERVACAO, Produtos.CONTROLADO, "
                                                "GRUPO1.A_NOME AS NOMEGRUPO"),
                                 QStringLiteral("FROM PRODUTOS Produtos"), QStringLiteral("INNER JOIN GRUPO1 Grupo1 ON ( GRUPO1.A_GRUPO = Produtos.GRUPO )"),
                                 QStringLiteral("WHERE Numero = :Numero")});
    m_xProdutos = new db::DataSource(Produtos, this);

    auto* campos = new QFormLayout;
    const auto edicao = [&](const QString& rotulo, const char* campo) {
        auto* e = new ui::DBEdit(this);
        e->setReadOnly(true);
        e->setDataSource(m_xProdutos);
        e->setDataField(QLatin1String(campo));
        campos->addRow(rotulo, e);
        return e;
    };
    DBEdit1 = edicao(QStringLiteral("Codigo"), "NUMERO");
    DBEdit2 = edicao(QStringLiteral("Nome"), "A_NOME");
    DBEdit3 = edicao(QStringLiteral("Marca"), "MARCA");
    DBEdit4 = edicao(QStringLiteral("Grupo"), "NOMEGRUPO");
    auto* controlada = new QGroupBox(QStringLiteral("Med. Controlada?"), this);
    auto* lc = new QHBoxLayout(controlada);
    Sim = new QRadioButton(QStringLiteral("Sim"), controlada);
    Nao = new QRadioButton(QStringLiteral("Não"), controlada);
    for (QRadioButton* r : {Sim, Nao}) {
        // An auto-exclusive radio button cannot be unchecked once it is the checked one, so the
        // handler below could not clear both for a product without a flag.
        r->setAutoExclusive(false);
        // Shown, not chosen here.
        r->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Ignoring the mouse is not enough: with focus, the keyboard could still toggle the
        // button.
        r->setFocusPolicy(Qt::NoFocus);
        lc->addWidget(r);
    }
    lc->addStretch();
    DBRichEdit1 = new ui::DBRichEdit(this);
    DBRichEdit1->setDataSource(m_xProdutos);
    DBRichEdit1->setDataField(QStringLiteral("OBSERVACAO"));
    DBRichEdit1->setReadOnly(true);
    DBRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(campos);
    tudo->addWidget(controlada);
    tudo->addWidget(new QLabel(QStringLiteral("  Bula"), this));
    tudo->addWidget(DBRichEdit1, 1);
    connect(m_xProdutos, &db::DataSource::recordChanged, this, [this] {
        // Only "S" and "N" check a button. A closed or empty query gives an empty text, so both
        // are cleared and nothing remains from the previous product.
        const QString c = Produtos->active() && !Produtos->isEmpty() ? Produtos->fieldByName(QStringLiteral("CONTROLADO"))->asString().trimmed() : QString();
        Sim->setChecked(c == QLatin1String("S"));
        Nao->setChecked(c == QLatin1String("N"));
    });
}

TMostraBula::~TMostraBula()
{
    // The child objects are deleted after this destructor has run, so the connection is cut first
    // and the lambda cannot run on a half-destroyed dialog.
    if (m_xProdutos) m_xProdutos->disconnect(this);
}

void TMostraBula::abre()
{
    // Closing before opening makes a PACOTE value changed by the caller take effect when the same
    // dialog is shown again.
    Pacote->close();
    Pacote->open();
    Produtos->close();
    // Without a product the fields stay empty.
    Produtos->setParam(QStringLiteral("Numero"), Pacote->isEmpty() ? QStringLiteral("0") : Pacote->field(0)->asString());
    Produtos->open();
}

void TMostraBula::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { abre(); });
}
