/*
 * Two checklist windows for venous-access risks, in which a ticked item is stored as 1 and the
 * result is the plain sum of the items. In both, one control declares the rest not applicable: its
 * click handler zeroes the item columns, and linhaMudou disables the boxes while that answer
 * stands. The windows are linked through the database: a new phlebitis row takes its first answer
 * from the newest infection row of the same attendance, where OPCAO01 is the peripheral venous
 * catheter.
 */
#include "nursing/EscalasAcesso.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <tuple>

#include "data/U_SGBD.h"
#include "nursing/EscalasPele.h"
#include "nursing/RegrasEscalas.h"
#include "nursing/TEVClinico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "ui_JanelaEscala.h"
#include "platform/ui/ErrorHandler.h"

namespace escalasacesso {
namespace {

// Pads the number to two digits to match the column names: 3 gives OPCAO03 and 10 gives OPCAO10.
QString opcao(int n) { return QStringLiteral("OPCAO%1").arg(n, 2, 10, QLatin1Char('0')); }

// The box carries its column and its two stored values as dynamic properties. They are "1" and "0"
// so that somaOpcoes can add them as points and marcado can test for 1.
QCheckBox* caixa(QWidget* pai, const QString& nome, const char* texto, const QString& coluna)
{
    auto* c = new QCheckBox(QString::fromUtf8(texto), pai);
    c->setObjectName(nome);
    c->setProperty("campo", coluna);
    c->setProperty("sim", QStringLiteral("1"));
    c->setProperty("nao", QStringLiteral("0"));
    return c;
}

// Adds the columns from `de` to `ate`, both included, and counts a null as 0. A row with 1 in
// OPCAO01, OPCAO02 and OPCAO05 and 0 elsewhere gives 3.
int somaOpcoes(db::DataSet& ds, int de, int ate)
{
    int t = 0;
    for (int i = de; i <= ate; ++i) {
        db::Field* f = ds.fieldByName(opcao(i));
        if (!f->isNull()) t += f->asInteger();
    }
    return t;
}

// A missing column, a null and a value other than 1 are alike taken as not ticked, so callers need
// no checks of their own.
bool marcado(db::Query& q, const QString& coluna)
{
    db::Field* f = q.findField(coluna);
    return f && !f->isNull() && f->asInteger() == 1;
}

ConfigEscala configFlebite()
{
    ConfigEscala c;
    c.tipo = escalas::Flebite;
    c.condicao = escalas::condicaoFlebite();
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(10));
    c.legenda = QStringLiteral("Flebite - condição clínica, ou seja, a inflamação da veia");
    c.cabecalho = QStringLiteral("Risco de Flebite");
    c.tituloGrafico = QStringLiteral("Evolução Flebite");
    c.rotuloExportacao = QStringLiteral("Escala de Flebit: ");
    c.prefixoArquivo = QStringLiteral("Flebit");
    c.cadastroSempreVisivel = true;
    c.estadoMostraLista = false;
    return c;
}

ConfigEscala configInfeccao()
{
    ConfigEscala c;
    c.tipo = escalas::Infeccao;
    // XOPCAO01 holds "Não se aplica". It has to be named beside the twelve numbered columns
    // because the row is also read and written through it, yet it lies outside the range that is
    // summed.
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(12) << QStringLiteral("XOPCAO01"));
    c.legenda = QStringLiteral("Avaliação de risco de infecção");
    c.cabecalho = QStringLiteral("Risco de Infecção");
    c.tituloGrafico = QStringLiteral("Evolução da Infecção");
    // The number of devices of each assessment, as bars.
    c.barras = true;
    c.rotuloExportacao = QStringLiteral("Escala de Avaliacao_Infeccao: ");
    c.prefixoArquivo = QStringLiteral("Avaliacao_Infeccao");
    c.cadastroSempreVisivel = true;
    c.estadoMostraLista = false;
    return c;
}

}  // namespace
}  // namespace escalasacesso

TAVALIAFLEBITE::TAVALIAFLEBITE(QWidget* parent) : TJanelaEscala(escalasacesso::configFlebite(), parent)
{
    setObjectName(QStringLiteral("AVALIAFLEBITE"));
    using escalasacesso::opcao;
    QWidget* p = form->PainelItens;
    // "Em uso" is worth 1 and is part of the sum, so a catheter in use with no other item ticked
    // already gives a result of 1.
    DBRadioGroup1 = escalas::grupoOpcoes(p, QStringLiteral("DBRadioGroup1"), QStringLiteral("Cateter venoso periférico"), "OPCAO01",
                                         {{"Em uso", 1}, {"Não se Aplica", 0}});
    itens()->addWidget(DBRadioGroup1);
    const char* const textos[] = {"Idade > 65 anos",
                                  "Infusão de grande volume > 2000ml nas 24h",
                                  "Uso de drogas irritantes/vesicantes",
                                  "Dificuldade na estabilização do cateter",
                                  "Infusão de eletrólitos (KCL) e ou soluções hipertônicas",
                                  "Múltiplas punções",
                                  "Pulção periférica anterior no mesmo local < 72h",
                                  "Inserção do CVP em situação de emergência",
                                  "Risco de infecção sistêmica"};
    // The texts are tied to the columns by position: index 0 is DBCheckBox2 on OPCAO02 and index 8
    // is DBCheckBox10 on OPCAO10. Moving a text would change the meaning of stored rows.
    for (int i = 0; i < 9; ++i) {
        QCheckBox* c = escalasacesso::caixa(p, QStringLiteral("DBCheckBox%1").arg(i + 2), textos[i], opcao(i + 2));
        itens()->addWidget(c);
        caixas << c;
    }
    itens()->addStretch(1);
    monta();
    // Uses clicked, which Qt emits for the user's action and not for setChecked, so showing a
    // stored row does not run the handler that clears the items.
    for (QRadioButton* r : DBRadioGroup1->findChildren<QRadioButton*>())
        connect(r, &QRadioButton::clicked, this, ui::guarded([this] { DBRadioGroup1Click(); }));
}

// Keeps the age in Idade, from which novaLinha presets the age item of a new row.
void TAVALIAFLEBITE::antesDeAbrir() { Idade = TJanelaTEV::IdadePaciente(CodigoPAC); }

void TAVALIAFLEBITE::novaLinha(db::DataSet& ds)
{
    using escalasacesso::opcao;
    ds.fieldByName(opcao(2))->setValue(Idade >= 65 ? 1 : 0);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Type 21 is the infection assessment, and its OPCAO01 is the peripheral venous catheter.
    // FIRST 1 with the descending date takes the newest row of the attendance.
    q.setSql(QStringLiteral("SELECT FIRST 1 OPCAO01 FROM PROTOCOLOSMEDICOS WHERE (TIPO = 21) AND (CODIGOCPS = :CODIGOCPS) ORDER BY DATA DESC"));
    q.setParam(QStringLiteral("CODIGOCPS"), CodigoCPS);
    q.open();
    // Without an earlier infection row the catheter question is not filled in here, and linhaMudou
    // treats a null answer as still open. With one, a null in its column counts as 0.
    if (!q.isEmpty()) ds.fieldByName(opcao(1))->setValue(escalasacesso::marcado(q, QStringLiteral("OPCAO01")) ? 1 : 0);
    for (int i = 3; i <= 10; ++i) ds.fieldByName(opcao(i))->setValue(0);
}

void TAVALIAFLEBITE::DBRadioGroup1Click()
{
    if (!editando()) return;
    db::Field* cateter = ProtocolosMedicos->fieldByName(QStringLiteral("OPCAO01"));
    // Decides by the field and not by the radio button, so the click must have reached the dataset
    // by now. The zeros keep answers that no longer apply out of the sum.
    if (!cateter->isNull() && cateter->asInteger() == 0)
        for (int i = 2; i <= 10; ++i) ProtocolosMedicos->fieldByName(escalasacesso::opcao(i))->setValue(0);
    linhaMudou();
}

// The catheter's risk items are open only while a catheter is in use (or not yet answered).
void TAVALIAFLEBITE::linhaMudou()
{
    if (!editando()) return;
    db::Field* cateter = ProtocolosMedicos->fieldByName(QStringLiteral("OPCAO01"));
    const bool semCateter = !cateter->isNull() && cateter->asInteger() == 0;
    // Starts at 1 because caixas[0] is the age item, which is preset from the patient's age and is
    // not locked here.
    for (int i = 1; i < caixas.size(); ++i) caixas[i]->setEnabled(!semCateter);
}

void TAVALIAFLEBITE::entrouEmEdicao() { linhaMudou(); }

void TAVALIAFLEBITE::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("risco"), db::FieldType::String, 20)->displayLabel = QStringLiteral("Risco");
}

QList<ui::GridColumn> TAVALIAFLEBITE::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("risco"), QStringLiteral("Risco"), 120}};
}

void TAVALIAFLEBITE::calculaResultado(db::DataSet& ds) { ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(escalasacesso::somaOpcoes(ds, 1, 10)); }

void TAVALIAFLEBITE::calculaCampos(db::Query& q)
{
    // The class is derived from the stored total, not from the separate items, so RESULTADO must
    // be filled before the text means anything.
    q.fieldByName(QStringLiteral("risco"))->setValue(escalas::riscoSimNao(q.fieldByName(QStringLiteral("RESULTADO"))->asString()));
}

TAVALIAINFECCAO::TAVALIAINFECCAO(QWidget* parent) : TJanelaEscala(escalasacesso::configInfeccao(), parent)
{
    setObjectName(QStringLiteral("AVALIAINFECCAO"));
    using escalasacesso::opcao;
    QWidget* p = form->PainelItens;
    DBCheckBox5 = escalasacesso::caixa(p, QStringLiteral("DBCheckBox5"), "Não se aplica", QStringLiteral("XOPCAO01"));
    itens()->addWidget(DBCheckBox5);
    // The middle number is the column, and it often differs from the number in the control's name:
    // DBCheckBox3 writes OPCAO02 and DBCheckBox13 writes OPCAO05. Each column from 1 to 12 appears
    // once. The order is that of the screen and may change freely, but the column numbers may not,
    // since the phlebitis window reads OPCAO01 from these rows.
    const std::tuple<const char*, int, const char*> itensDispositivo[] = {
        {"DBCheckBox11", 11, "Cateter de PAMI"},         {"DBCheckBox12", 12, "Cateter  PICC"},
        {"DBCheckBox3", 2, "Cateter venoso central"},    {"DBCheckBox1", 3, "Cateter Sorensen"},
        {"DBCheckBox2", 1, "Cateter venoso periférico"}, {"DBCheckBox9", 9, "Ferida Operatória/Dreno"},
        {"DBCheckBox8", 8, "Gastrostomia"},              {"DBCheckBox6", 6, "Traqueostomia"},
        {"DBCheckBox10", 10, "Tubo oro/nosotraqueal"},   {"DBCheckBox7", 7, "Sonda naso enteral"},
        {"DBCheckBox4", 4, "Sonda vesical de demora"},   {"DBCheckBox13", 5, "Ventilação mecânica"}};
    for (const auto& [nome, coluna, texto] : itensDispositivo) {
        QCheckBox* c = escalasacesso::caixa(p, QString::fromLatin1(nome), texto, opcao(coluna));
        itens()->addWidget(c);
        dispositivos << c;
    }
    itens()->addStretch(1);
    monta();
    connect(DBCheckBox5, &QCheckBox::clicked, this, ui::guarded([this] { DBCheckBox5Click(); }));
}

void TAVALIAINFECCAO::novaLinha(db::DataSet& ds)
{
    // Starts the row with explicit zeros instead of nulls, so "not ticked" is a stored answer.
    ds.fieldByName(QStringLiteral("XOPCAO01"))->setValue(0);
    for (int i = 1; i <= 12; ++i) ds.fieldByName(escalasacesso::opcao(i))->setValue(0);
}

void TAVALIAINFECCAO::DBCheckBox5Click()
{
    // Ticking the box wipes the device answers, and clearing it again does not bring them back; it
    // merely reopens the boxes through linhaMudou.
    if (editando() && DBCheckBox5->isChecked())
        for (int i = 1; i <= 12; ++i) ProtocolosMedicos->fieldByName(escalasacesso::opcao(i))->setValue(0);
    linhaMudou();
}

// The devices are open while "Não se aplica" is clear.
void TAVALIAINFECCAO::linhaMudou()
{
    if (!editando()) return;
    // Takes the state from the row rather than from the box, so the devices follow the stored
    // answer as well when another row is shown.
    const bool naoSeAplica = escalasacesso::marcado(*ProtocolosMedicos, QStringLiteral("XOPCAO01"));
    for (QCheckBox* c : dispositivos) c->setEnabled(!naoSeAplica);
}

void TAVALIAINFECCAO::entrouEmEdicao() { linhaMudou(); }

void TAVALIAINFECCAO::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("risco"), db::FieldType::String, 20)->displayLabel = QStringLiteral("Risco");
}

QList<ui::GridColumn> TAVALIAINFECCAO::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("risco"), QStringLiteral("Risco"), 120}};
}

void TAVALIAINFECCAO::calculaResultado(db::DataSet& ds)
{
    ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(escalasacesso::somaOpcoes(ds, 1, 12));
}

void TAVALIAINFECCAO::calculaCampos(db::Query& q)
{
    // "Não se aplica" is tested first because such a row also totals 0. Without the test it could
    // not be told from an assessment in which no device was ticked.
    q.fieldByName(QStringLiteral("risco"))
        ->setValue(escalasacesso::marcado(q, QStringLiteral("XOPCAO01"))
                       ? QStringLiteral("Sem Dispositivos")
                       : escalas::riscoSimNao(q.fieldByName(QStringLiteral("RESULTADO"))->asString()));
}
