/*
 * A scale window of twelve check boxes, the first meaning no risk and the others one factor each.
 * The constructor configures the base window and ties each box to a column; the base's hooks then
 * preset, lock and total the row. Idade is read before opening, because both the preset of a new
 * row and the locking depend on it. The sum of the factors is stored in RESULTADO, and the risk
 * text is derived from it for display.
 */
#include "nursing/EscalaBronco.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QVBoxLayout>

#include "nursing/EscalasPele.h"
#include "nursing/RegrasEscalas.h"
#include "nursing/TEVClinico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "ui_JanelaEscala.h"
#include "platform/ui/ErrorHandler.h"

namespace escalabronco {
namespace {

// The position sets the column: entry 0 goes with OPCAO01 and entry 11 with OPCAO12. Reordering
// the texts would change the meaning of rows already saved.
const char* const kItens[] = {"Sem Risco",
                              "Idade > 65 anos",
                              "Alteração Neurologica pós-operatória imediato",
                              "Uso de drogas sedativas ou anestesicos topícos em cavidade oral",
                              "Reflexo de tosse diminuido ou ausente",
                              "Desnutrição ou desidratação",
                              "História prévia de disfagia ou eventos anteriores de broncoaspiração",
                              "Doenças e cirurgias de cabeça e pescoço",
                              "Dispositivos: TOT > 24 horas. TQT, Via alternativa de alimentação",
                              "Doenças respiratórias gastricas ou esofagicas",
                              "Doenças neurologicas (sequelas AVC, crise convulsiva)",
                              "POI - Pós-operatório imediato"};

ConfigEscala config()
{
    ConfigEscala c;
    c.tipo = escalas::Bronco;
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(12));
    c.legenda = QStringLiteral("Avaliação de risco para broncoaspiração");
    c.cabecalho = QStringLiteral("Avaliação de risco para broncoaspiração");
    c.tituloGrafico = QStringLiteral("Evolução do Broncoaspiração");
    c.subtituloGrafico = QStringLiteral("Risco de aspirar substâncias para as vias respiratórias inferiores");
    c.exporta = false;
    c.cadastroSempreVisivel = true;
    c.estadoMostraLista = false;
    return c;
}

}  // namespace
}  // namespace escalabronco

TAVALIABRONCO::TAVALIABRONCO(QWidget* parent) : TJanelaEscala(escalabronco::config(), parent)
{
    setObjectName(QStringLiteral("AVALIABRONCO"));
    for (int i = 0; i < 12; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(escalabronco::kItens[i]), form->PainelItens);
        c->setObjectName(QStringLiteral("DBCheckBox%1").arg(i + 1));
        // The number is padded to two digits, giving OPCAO01 and OPCAO12, to match the column
        // names used in the loops below. The marks are stored as 1 and 0, which lets
        // calculaResultado simply add them.
        c->setProperty("campo", QStringLiteral("OPCAO%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        c->setProperty("sim", QStringLiteral("1"));
        c->setProperty("nao", QStringLiteral("0"));
        itens()->addWidget(c);
        caixas << c;
    }
    itens()->addStretch(1);
    // Called once the boxes are in place and carry their properties.
    monta();
    // clicked is emitted for the user's action and not when code sets the box, so showing a row
    // with "Sem Risco" marked does not clear its factors.
    connect(caixas.first(), &QCheckBox::clicked, this, ui::guarded([this] { DBCheckBox1Click(); }));
}

void TAVALIABRONCO::antesDeAbrir()
{
    // The patient's code is used when the window has one; otherwise the patient is looked up
    // through the attendance.
    const int pac = CodigoPAC > 0 ? CodigoPAC : PacienteDoAtendimento(CodigoCPS);
    Idade = TJanelaTEV::IdadePaciente(pac);
}

void TAVALIABRONCO::DBCheckBox1Click()
{
    // Outside editing the row must not be written, so the click has no effect on it.
    if (!editando()) return;
    if (caixas.first()->isChecked()) {
        // These are column numbers, so OPCAO02 to OPCAO12 are set to 0. The loop in travaFatores
        // counts list positions instead, where 2 to 11 are DBCheckBox3 to DBCheckBox12.
        for (int i = 2; i <= 12; ++i) ProtocolosMedicos->fieldByName(QStringLiteral("OPCAO%1").arg(i, 2, 10, QLatin1Char('0')))->setValue(0);
    }
    travaFatores();
}

// Runs after a click, on entering edit and when the row changes, so the locks follow the row on
// screen. The age box, at position 1, is left out of the loop.
void TAVALIABRONCO::travaFatores()
{
    if (!editando()) return;
    const bool semRisco = caixas.first()->isChecked();
    for (int i = 2; i < 12; ++i) caixas[i]->setEnabled(!semRisco);
    // At 65 or more the age is a factor, so "Sem Risco" cannot be chosen.
    if (Idade >= 65) caixas.first()->setEnabled(false);
}

void TAVALIABRONCO::novaLinha(db::DataSet& ds)
{
    // The age factor is marked beforehand from 65 on: a patient of 65 starts with a result of 1,
    // one of 64 with none.
    if (Idade >= 65) ds.fieldByName(QStringLiteral("OPCAO02"))->setValue(1);
}

void TAVALIABRONCO::entrouEmEdicao() { travaFatores(); }

void TAVALIABRONCO::linhaMudou() { travaFatores(); }

void TAVALIABRONCO::declaraCampos(db::DataSet& ds)
{
    // The name must match the one used in colunasGrade and calculaCampos.
    ds.addCalculatedField(QStringLiteral("risco"), db::FieldType::String, 20)->displayLabel = QStringLiteral("Risco");
}

QList<ui::GridColumn> TAVALIABRONCO::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("risco"), QStringLiteral("Risco"), 120}};
}

// OPCAO01 is left out, as it states the absence of factors. With OPCAO02, OPCAO05 and OPCAO09 at 1
// the result is 3; null answers add nothing.
void TAVALIABRONCO::calculaResultado(db::DataSet& ds)
{
    int t = 0;
    for (int i = 2; i <= 12; ++i) {
        db::Field* f = ds.fieldByName(QStringLiteral("OPCAO%1").arg(i, 2, 10, QLatin1Char('0')));
        if (!f->isNull()) t += f->asInteger();
    }
    ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(t);
}

void TAVALIABRONCO::calculaCampos(db::Query& q)
{
    q.fieldByName(QStringLiteral("risco"))->setValue(escalas::riscoSimNao(q.fieldByName(QStringLiteral("RESULTADO"))->asString()));
}
