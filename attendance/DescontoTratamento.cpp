/*
 * Lowers the stored values of the current treatment's lines by a percentage, and builds the page
 * where the user sets it. The page checks the number, collects the first letters of the ticked
 * types and asks separately about materials and medicines. The factor is then applied to the two
 * line datasets in one transaction, each line being found again by its key. A run starts from the
 * values it finds, so repeated discounts add up on top of each other.
 */
#include "attendance/DescontoTratamento.h"

#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <functional>

#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The first character of an entry is compared with A_TIPO. The last entry is handled by its
// position and not by its letter, so new types belong before it.
const char* const descontoTipos[] = {
    "A-Aparelhos Especiais", "B-Consultas",        "C-Procedimentos Especiais", "D-Diarias",
    "E-Exame Laboratório",   "G-Gasoterapia",      "H-Honorário Médico",        "M-Mamografia",
    "N-Nebulização",         "O-Hemoterapia",      "P-Exames Especiais",        "Q-Tomografia/Resonância",
    "R-Raio-X",              "T-Taxas",            "S-Fisioterapia",            "U-Ultrasom",
    "V-Avaliações Assistenciais", "X-Pacote",      "Z - Material e Medicamento",
};

// The lines of `linhas` that `escolhe` accepts lose the discount. Their keys
// are gathered first: a post may bring the dataset back to another row.
int descontoAplicaEm(db::DataSet* linhas, double fator, const std::function<bool(db::DataSet*)>& escolhe)
{
    if (!linhas->active()) linhas->open();
    QVariantList chaves;
    for (linhas->first(); !linhas->eof(); linhas->next())
        if (escolhe(linhas)) chaves.append(regra::campo(linhas, "INTER3NO")->value());
    for (const QVariant& chave : chaves) {
        if (!linhas->locate(QStringLiteral("INTER3NO"), {chave})) continue;
        linhas->edit();
        // With 10 % the factor is 0.9: a value of 200 becomes 180, and a second run makes it 162.
        regra::poe(linhas, "VALOR", regra::num(linhas, "VALOR") * fator);
        linhas->post();
    }
    return static_cast<int>(chaves.size());
}

}  // namespace

namespace containt {

int AplicaDesconto(double percentual, const QSet<QChar>& tipos, bool matMed)
{
    // The range is not checked here; the caller must pass more than 0 and at most 100. 100 gives a
    // factor of 0.
    const double fator = 1.0 - percentual / 100.0;
    db::TransactionUnit juntos(SGBD()->TransFatura);
    int feitos = 0;
    try {
        // With no type chosen Inter3 is not even opened.
        if (!tipos.isEmpty())
            feitos += descontoAplicaEm(DadosInternacao()->Inter3, fator, [&tipos](db::DataSet* l) {
                // Only the first character counts, and a line without a type is not discounted.
                const QString tipo = regra::tx(l, "A_TIPO").trimmed();
                return !tipo.isEmpty() && tipos.contains(tipo.at(0));
            });
        if (matMed) feitos += descontoAplicaEm(DadosInternacao()->Inter32, fator, [](db::DataSet*) { return true; });
    } catch (...) {
        // Either dataset may have been left in edit by the failed post; both return to browse
        // before the error goes on, and nothing is stored.
        for (db::DataSet* l : {DadosInternacao()->Inter3, DadosInternacao()->Inter32})
            if (l->active() && l->state() != db::State::Browse) l->cancel();
        throw;
    }
    juntos.store();
    return feitos;
}

}  // namespace containt

TFrDescontoTratamento::TFrDescontoTratamento(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Descontos"));
    auto* raiz = new QVBoxLayout(this);
    CheckListBoxTipo = new QListWidget(this);
    CheckListBoxTipo->setObjectName(QStringLiteral("CheckListBoxTipo"));
    for (const char* t : descontoTipos) {
        auto* item = new QListWidgetItem(QString::fromUtf8(t), CheckListBoxTipo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Everything starts ticked, the materials entry included, so its question appears unless
        // the user unticks it.
        item->setCheckState(Qt::Checked);
    }
    raiz->addWidget(CheckListBoxTipo, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Desconto"), this));
    w_desconto = new QLineEdit(QStringLiteral("0"), this);
    w_desconto->setObjectName(QStringLiteral("w_desconto"));
    linha->addWidget(w_desconto);
    linha->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* calcular = new QPushButton(QStringLiteral("Calcular"), this);
    calcular->setObjectName(QStringLiteral("DescontoCalcular"));
    linha->addWidget(calcular);
    linha->addStretch();
    raiz->addLayout(linha);
    connect(calcular, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button1Click(); }); });
}

void TFrDescontoTratamento::Button1Click()
{
    // A discount of nothing, a negative one (which would raise the prices) or
    // one past the whole value is refused before any line changes.
    bool numero = false;
    const QString texto = w_desconto->text().trimmed();
    // The user's locale is tried first, so "12,5" works where the comma is the decimal sign; text
    // it refuses is tried again with a decimal point.
    double p = QLocale().toDouble(texto, &numero);
    if (!numero) p = texto.toDouble(&numero);
    if (!numero || p <= 0 || p > 100) {
        ui::warning(QStringLiteral("Informe um desconto maior que 0 e até 100 %."));
        return;
    }
    QSet<QChar> tipos;
    const int n = CheckListBoxTipo->count();
    // The loop stops before the last entry, which stands for the second dataset and is read on its
    // own below.
    for (int i = 0; i + 1 < n; ++i)
        if (CheckListBoxTipo->item(i)->checkState() == Qt::Checked) tipos.insert(CheckListBoxTipo->item(i)->text().at(0));
    // The question is asked only when the entry is ticked; answering no still lets the other types
    // be discounted.
    const bool matMed = CheckListBoxTipo->item(n - 1)->checkState() == Qt::Checked
                        && ui::confirm(QStringLiteral("Deseja dá desconto em MatMed também"));
    if (containt::AplicaDesconto(p, tipos, matMed) > 0)
        ui::information(QStringLiteral("Calculo Efetuado com Sucesso"));
    else
        ui::warning(QStringLiteral("Nenhum item encontrado para o filtro do desconto selecionado"));
}
