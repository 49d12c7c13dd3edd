/*
 * Builds and runs the NEWS and PEWS entry window: seven measurements are typed or chosen, turned
 * into a total and a colour class, and shown beside a reference table and a legend. TNews and
 * TPews share this through TJanelaNews and differ by their ConfigEscala and the adulto flag. A new
 * row is prefilled from the latest recorded vital signs; medidas then turns the row's fields into
 * a MedidasNews, from which RESULTADO and the calculated TOTAL and COR are worked out. linhaMudou
 * and textoResultado only read TOTAL and COR, so those must be filled first.
 */
#include "nursing/EscalasNews.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QIntValidator>
#include <QtGui/QPalette>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <cmath>
#include <utility>

#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "ui_JanelaEscala.h"
#include "nursing/EscalasPele.h"

namespace escalasnews {
namespace {

// Parallel to kRotulos: entry i of one belongs to entry i of the other, and calculaResultado walks
// both with a fixed bound of 7. Temperature is index 3 and lives in XOPCAO01, not in an OPCAO04.
const char* const kMedidas[] = {"OPCAO01", "OPCAO02", "OPCAO03", "XOPCAO01", "OPCAO05", "OPCAO06", "OPCAO07"};
const char* const kRotulos[] = {" Frequência Respiratória ", " Saturação Oxigenação ", " Uso de O2 Complementar ", " Temperatura ",
                                " Pressão Arterial Sistólica ", " Frequência Cardíaca ", " Nível de Consciência "};

QStringList colunasNews()
{
    QStringList c;
    for (const char* m : kMedidas) c << QString::fromLatin1(m);
    return escalas::colunasProtocolo(c);
}

ConfigEscala configNews()
{
    ConfigEscala c;
    c.tipo = escalas::News;
    c.colunas = colunasNews();
    c.legenda = QStringLiteral("News -  identificar precocemente a deterioração clínica");
    c.cabecalho = QStringLiteral("Escala de News");
    c.tituloGrafico = QStringLiteral("Evolução do News");
    c.abaGrafico = QStringLiteral("Evolução do News");
    c.subtituloGrafico = QStringLiteral("Identificar precocemente a deterioração clínica");
    c.rotuloExportacao = QStringLiteral("Escala de News (Adulto): ");
    c.prefixoArquivo = QStringLiteral("newsadulto");
    return c;
}

ConfigEscala configPews()
{
    ConfigEscala c;
    c.tipo = escalas::Pews;
    c.condicao = escalas::condicaoPews();
    c.colunas = colunasNews();
    c.legenda = QStringLiteral("Pews");
    c.cabecalho = QStringLiteral("Escala de Pews");
    c.tituloGrafico = QStringLiteral("Evolução do PNews");
    c.abaGrafico = QStringLiteral("Evolução do Pews");
    c.subtituloGrafico = QStringLiteral("Identificar precocemente a deterioração clínica");
    c.rotuloExportacao = QStringLiteral("Escala de Pews: ");
    c.prefixoArquivo = QStringLiteral("pews");
    return c;
}

// A missing column or a null gives an empty optional, kept apart from a measured 0. Other values
// are rounded to the nearest whole number, so 97.6 becomes 98.
std::optional<int> inteiro(db::Query& q, const char* coluna)
{
    db::Field* f = q.findField(QString::fromLatin1(coluna));
    if (!f || f->isNull()) return std::nullopt;
    return static_cast<int>(std::lround(f->asFloat()));
}

// A negative cor means no colour. Otherwise autoFillBackground is needed, because a plain QLabel
// does not paint the palette's Window colour by itself.
QLabel* celula(QWidget* pai, const QString& texto, int cor)
{
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(58);
    if (cor >= 0) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, ui::colorFromNumber(static_cast<quint32>(cor)));
        l->setPalette(p);
    }
    return l;
}

// The band table beside the inputs: one row a measurement, the points of each column.
QWidget* tabelaFaixas(QWidget* pai, bool adulto)
{
    auto* w = new QWidget(pai);
    w->setObjectName(QStringLiteral("TabelaFaixas"));
    auto* g = new QGridLayout(w);
    g->setSpacing(1);
    // These numbers hold red in the lowest byte, so 0x0000FF is red, not blue. legendaNews repeats
    // the same four values; a change of shade has to be made in both.
    const int vermelho = 0x0000FF, laranja = 4760831, verde = 6285718, azul = 16764260;
    const int cores[] = {vermelho, laranja, verde, azul, verde, laranja, vermelho};
    const char* const pontos[] = {"3", "2", "1", "0", "1", "2", "3"};
    auto* titulo = celula(w, adulto ? QStringLiteral("Score de Deterioração Clínica (NEWS)") : QStringLiteral("Score de Deterioração Clínica (PEWS)"), -1);
    g->addWidget(titulo, 0, 0, 1, 8);
    for (int c = 0; c < 7; ++c) g->addWidget(celula(w, QString::fromLatin1(pontos[c]), cores[c]), 1, c + 1);
    // Display text only: the total comes from escalas::totalNewsCompleto, so editing a band here
    // does not change a score. A row has eight strings, the label and one for each points column,
    // empty where there is no band.
    const QList<QStringList> linhas = {
        {QStringLiteral("FR"), QStringLiteral("≤ 8"), QString(), QStringLiteral("9-11"), QStringLiteral("12-20"), QString(), QStringLiteral("21-24"), QStringLiteral("≥ 25")},
        {QStringLiteral("SatO2"), QStringLiteral("≤ 91"), QStringLiteral("92-93"), QStringLiteral("94-95"), QStringLiteral("≥ 96"), QString(), QString(), QString()},
        {QStringLiteral("O2"), QString(), QStringLiteral("Sim"), QString(), QStringLiteral("Não"), QString(), QString(), QString()},
        {QStringLiteral("Temp."), QStringLiteral("≤ 35"), QString(), QStringLiteral("35.1-36.0"), QStringLiteral("36.1-38"), QStringLiteral("38.1-39"), QStringLiteral("> 39"), QString()},
        {QStringLiteral("PAS"), QStringLiteral("≤ 90"), QStringLiteral("91-100"), QStringLiteral("101-110"), QStringLiteral("111- 219"), QString(), QString(), QStringLiteral("≥ 220")},
        {QStringLiteral("FC"), QStringLiteral("≤ 40"), QString(), QStringLiteral("41-50"), QStringLiteral("51-90"), QStringLiteral("91-110"), QStringLiteral("111-130"), QStringLiteral("≥ 131")},
        {QStringLiteral("Consciência"), QString(), QString(), QString(), QStringLiteral("A"), QString(), QString(), QStringLiteral("V-P ou U")},
    };
    // Grid rows 0 and 1 hold the title and the points, hence r + 2; string 0 is the label, hence c
    // + 1. For FR, "12-20" is string 4, so c is 3 and it lands in grid column 4, under the 0.
    for (int r = 0; r < linhas.size(); ++r) {
        g->addWidget(celula(w, linhas[r][0], -1), r + 2, 0);
        for (int c = 0; c < 7; ++c) {
            const QString t = linhas[r][c + 1];
            g->addWidget(celula(w, t, t.isEmpty() ? -1 : (r == 6 && c == 3 ? verde : cores[c])), r + 2, c + 1);
        }
    }
    return w;
}

// The legend of the list tab: panels of text in the colours of the classes,
// a panel spanning the rows it stands for.
QWidget* legendaNews(QWidget* pai, bool adulto)
{
    auto* w = new QWidget(pai);
    w->setObjectName(QStringLiteral("LegendaNews"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* titulo = new QLabel(QStringLiteral("Análise de Resultados e Conduta Score de News "), w);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    v->addWidget(titulo);
    auto* g = new QGridLayout;
    g->setSpacing(1);
    const int vermelho = 0x0000FF, laranja = 4760831, verde = 6285718, azul = 16764260;
    // linhas is the row span, not a row number. {1, 1, 2, "Baixo", verde} covers rows 1 and 2 of
    // column 1, which is why the adult list has no panel at row 2, column 1. Changing a span means
    // adding or dropping the panels it covers.
    struct Painel {
        int linha, coluna, linhas;
        const char* texto;
        int cor;
    };
    const auto poe = [&](const Painel& p) {
        QLabel* l = celula(w, QString::fromUtf8(p.texto), p.cor);
        l->setWordWrap(true);
        l->setMargin(2);
        // Starts from the label's own palette, after celula has coloured it, so the red background
        // is kept and only the text turns white.
        if (p.cor == vermelho) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, Qt::white);
            l->setPalette(pal);
        }
        g->addWidget(l, p.linha, p.coluna, p.linhas, 1);
    };
    if (adulto) {
        const Painel paineis[] = {
            {0, 0, 1, "Resultado do NEWS", -1},
            {0, 1, 1, "Risco Clínico", -1},
            {0, 2, 1, "Conduta ", -1},
            {0, 3, 1, "Tempo Resposta Médico ", -1},
            {1, 0, 1, "0", azul},
            {1, 1, 2, "Baixo", verde},
            {1, 2, 1, "Manter monitorização a cada 06 horas e seguir plano de cuidados", azul},
            {1, 3, 1, "", azul},
            {2, 0, 1, "Agregado 1-4", verde},
            {2, 2, 1, "Avaliação do Enfermeiro", verde},
            {2, 3, 1, "", verde},
            {3, 0, 1, "Código Vermelho * (Parâmetro individual com score 3)", laranja},
            {3, 1, 2, "Médio", laranja},
            {3, 2, 2, "Avaliação do médico emergencista em até 15 minutos. Revisar plano de cuidados.", laranja},
            {3, 3, 2, "10 MINUTOS", laranja},
            {4, 0, 1, "Agregado 5-6", laranja},
            {5, 0, 1, "Agregado 7 ou mais", vermelho},
            {5, 1, 1, "Alto", vermelho},
            {5, 2, 1, "Acionar em caráter de Urgência o médico emergencista (Resposta imediata)", vermelho},
            {5, 3, 1, "IMEDIATAMENTE", vermelho},
        };
        for (const Painel& p : paineis) poe(p);
        g->setColumnStretch(2, 3);
        g->setColumnStretch(0, 2);
    } else {
        const Painel paineis[] = {
            {0, 0, 1, "Resultado do PEWS", -1},  {0, 1, 1, "Risco Clínico", -1},
            {1, 0, 1, "0", azul},                {1, 1, 1, "Baixo", verde},
            {2, 0, 1, "1-2", verde},             {2, 1, 1, "Médio", laranja},
            {3, 0, 1, "3 ou\n3 em mescla", laranja}, {3, 1, 1, "Alto", vermelho},
            {4, 0, 1, "4-6", laranja},           {4, 1, 1, "Repetir o pews a cada 20 minutos", vermelho},
            {5, 0, 1, " 7 ou mais", vermelho},   {5, 1, 1, "Fluxo de PCR", vermelho},
        };
        for (const Painel& p : paineis) poe(p);
    }
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("Incompleto: falta alguma medida; a avaliação só é gravada com todas."), w));
    return w;
}

// Leaving a measurement with a value outside its range says so and keeps
// the cursor there; an empty edit passes.
class FaixaNews : public QObject {
public:
    // The filter is a child of the edit it watches, so the edit deletes it and no caller keeps the
    // pointer.
    FaixaNews(ui::DBEdit* edit, double minimo, double maximo, QString mensagem)
        : QObject(edit), m_edit(edit), m_minimo(minimo), m_maximo(maximo), m_mensagem(std::move(mensagem))
    {
        edit->installEventFilter(this);
    }
    // Both limits are inside the range: with 0 to 180, 180 passes and 181 fails. A decimal comma
    // is read as a point, so "36,5" counts as 36.5; text that is not a number counts as outside.
    bool foraDaFaixa() const
    {
        const QString t = m_edit->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        if (t.isEmpty()) return false;
        bool ok = false;
        const double v = t.toDouble(&ok);
        return !ok || v < m_minimo || v > m_maximo;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj == m_edit && e->type() == QEvent::FocusOut && foraDaFaixa()) {
            ui::warning(m_mensagem);
            // The focus change is still under way inside FocusOut, so the return is queued for the
            // event loop. Passing m_edit as context drops the call if the edit is destroyed before
            // then.
            QTimer::singleShot(0, m_edit, [e = m_edit] { e->setFocus(); });
        }
        return QObject::eventFilter(obj, e);
    }

private:
    ui::DBEdit* m_edit;
    double m_minimo, m_maximo;
    QString m_mensagem;
};

// The validator is given the edit as parent because setValidator does not take ownership; callers
// pass a fresh one each time. The new edit is handed back through the last parameter, with its
// column recorded in the campo property.
QGroupBox* caixaEdicao(QWidget* pai, const char* rotulo, const char* coluna, QValidator* validador, ui::DBEdit** edit)
{
    auto* box = new QGroupBox(QString::fromUtf8(rotulo), pai);
    auto* l = new QVBoxLayout(box);
    auto* e = new ui::DBEdit(box);
    e->setObjectName(QStringLiteral("Edit_") + QString::fromLatin1(coluna));
    e->setProperty("campo", QString::fromLatin1(coluna));
    // Digits only; the range is said when the edit is left.
    validador->setParent(e);
    e->setValidator(validador);
    e->setMaximumWidth(90);
    l->addWidget(e);
    *edit = e;
    return box;
}

}  // namespace
}  // namespace escalasnews

// The inputs, LabelTotal and the legend are created first and monta() runs last; keep new controls
// above that call. adulto picks the texts here and the classification in calculaCampos.
TJanelaNews::TJanelaNews(ConfigEscala config, bool adulto, QWidget* parent) : TJanelaEscala(std::move(config), parent), m_adulto(adulto)
{
    using namespace escalasnews;
    QWidget* p = form->PainelItens;
    auto* linha = new QHBoxLayout;
    auto* entradas = new QGridLayout;
    auto* temp = new QDoubleValidator(0.0, 99.9, 1);
    temp->setNotation(QDoubleValidator::StandardNotation);
    // With the C locale the validator takes a decimal point whatever the machine's language, so
    // 36.5 can be typed on a system set to a decimal comma.
    temp->setLocale(QLocale::c());
    entradas->addWidget(caixaEdicao(p, kRotulos[0], "OPCAO01", new QIntValidator(0, 999), &EditFr), 0, 0);
    entradas->addWidget(caixaEdicao(p, kRotulos[1], "OPCAO02", new QIntValidator(0, 999), &EditSo2), 0, 1);
    Oxigenio = escalas::grupoOpcoes(p, QStringLiteral("DBRadioGroup1"), QString::fromUtf8(kRotulos[2]), "OPCAO03", {{"SIM", 2}, {"NÃO", 0}});
    entradas->addWidget(Oxigenio, 1, 0);
    entradas->addWidget(caixaEdicao(p, kRotulos[3], "XOPCAO01", temp, &EditTemperatura), 1, 1);
    entradas->addWidget(caixaEdicao(p, kRotulos[4], "OPCAO05", new QIntValidator(0, 999), &EditPas), 2, 0);
    entradas->addWidget(caixaEdicao(p, kRotulos[5], "OPCAO06", new QIntValidator(0, 999), &EditFc), 2, 1);
    // These limits are tighter than the validators: 999 can be typed into EditFr and is refused
    // only when the edit is left.
    const struct {
        ui::DBEdit* edit;
        double minimo, maximo;
        const char* mensagem;
    } faixas[] = {{EditFr, 0, 180, "Valores possiveis de 0 a 180"},
                  {EditSo2, 0, 100, "Valores possiveis de 0 a 100"},
                  {EditTemperatura, 10, 43, "Valores possiveis de 10 a 43"},
                  {EditPas, 0, 300, "Valores possiveis de 0 a 300"},
                  {EditFc, 0, 300, "Valores possiveis de 0 a 300"}};
    for (const auto& f : faixas) new FaixaNews(f.edit, f.minimo, f.maximo, QString::fromUtf8(f.mensagem));
    Consciencia = escalas::grupoOpcoes(p, QStringLiteral("DBRadioGroup2"), QString::fromUtf8(kRotulos[6]), "OPCAO07",
                                       {{"Alerta         ", 0}, {"Resposta ao estímulo Verbal", 1}, {"Resposta ao estímulo doloroso", 2}, {"Inconsciente", 3}});
    entradas->addWidget(Consciencia, 3, 0, 1, 2);
    linha->addLayout(entradas);
    linha->addWidget(tabelaFaixas(p, adulto), 1, Qt::AlignTop);
    itens()->addLayout(linha);
    LabelTotal = new QLabel(p);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setAlignment(Qt::AlignCenter);
    LabelTotal->setMinimumHeight(32);
    LabelTotal->setAutoFillBackground(true);
    QFont f = LabelTotal->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    LabelTotal->setFont(f);
    itens()->addWidget(LabelTotal);
    itens()->addStretch(1);

    auto* legenda = legendaNews(form->PainelListaRodape, adulto);
    rodapeLista()->addWidget(legenda);
    monta();
}

TNews::TNews(QWidget* parent) : TJanelaNews(escalasnews::configNews(), true, parent) { setObjectName(QStringLiteral("News")); }

TPews::TPews(QWidget* parent) : TJanelaNews(escalasnews::configPews(), false, parent) { setObjectName(QStringLiteral("Pews")); }

// calculaResultado and calculaCampos both read through here, so RESULTADO and TOTAL rest on the
// same reading of the row. Blank measurements stay empty instead of turning into 0.
escalas::MedidasNews TJanelaNews::medidas(db::Query& q)
{
    using escalasnews::inteiro;
    escalas::MedidasNews m;
    m.frequenciaRespiratoria = inteiro(q, "OPCAO01");
    m.saturacao = inteiro(q, "OPCAO02");
    m.oxigenio = inteiro(q, "OPCAO03");
    m.sistolica = inteiro(q, "OPCAO05");
    m.frequenciaCardiaca = inteiro(q, "OPCAO06");
    m.consciencia = inteiro(q, "OPCAO07");
    db::Field* t = q.findField(QStringLiteral("XOPCAO01"));
    // Temperature is kept in tenths: 36.1 becomes 361. Rounding matters, because a float just
    // below 36.1 would truncate to 360 and fall in the table's 35.1-36.0 band.
    if (t && !t->isNull()) m.temperaturaDecimos = static_cast<int>(std::lround(t->asFloat() * 10));
    return m;
}

// calculaCampos, the grid, textoResultado and linhaMudou find these fields by name, so renaming
// one here means changing it there too.
void TJanelaNews::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Integer)->displayLabel = QStringLiteral("Resultado");
    ds.addCalculatedField(QStringLiteral("COR"), db::FieldType::String, 12)->displayLabel = QStringLiteral("Cor");
}

QList<ui::GridColumn> TJanelaNews::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("TOTAL"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("COR"), QStringLiteral("Cor"), 100},
            {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70}};
}

// Copies five of the seven measurements from the newest EVOLUCAOENF row of this attendance that
// has TIPO '7' and a temperature. Oxygen use and consciousness are not copied and remain for the
// user to answer. When no such row exists, the new row is left as it is.
void TJanelaNews::PreencheSinaisVitais(db::DataSet& ds)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 FR, FC, TEMPERATURA, SO2, PAS FROM EVOLUCAOENF WHERE CODIGOCPS = :CODIGOCPS "
                            "AND TEMPERATURA IS NOT NULL AND TIPO = '7' ORDER BY DATAHORA DESC"));
    q.setParam(QStringLiteral("CODIGOCPS"), CodigoCPS);
    q.open();
    if (q.isEmpty()) return;
    const std::pair<const char*, const char*> copias[] = {
        {"FR", "OPCAO01"}, {"FC", "OPCAO06"}, {"TEMPERATURA", "XOPCAO01"}, {"SO2", "OPCAO02"}, {"PAS", "OPCAO05"}};
    for (const auto& [de, para] : copias) {
        db::Field* f = q.fieldByName(QString::fromLatin1(de));
        db::Field* alvo = ds.fieldByName(QString::fromLatin1(para));
        // A null source clears its target, since the query only guarantees the temperature.
        // Temperature keeps one decimal (36.54 becomes 36.5); the others become whole numbers.
        if (f->isNull()) alvo->setValue(QVariant());
        else if (alvo->fieldName() == QLatin1String("XOPCAO01")) alvo->setValue(std::round(f->asFloat() * 10) / 10);
        else alvo->setValue(static_cast<int>(std::lround(f->asFloat())));
    }
}

// The 0 is only a starting value; calculaResultado replaces it with the total or null.
void TJanelaNews::novaLinha(db::DataSet& ds)
{
    ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(0);
    PreencheSinaisVitais(ds);
}

void TJanelaNews::calculaResultado(db::DataSet& ds)
{
    // Every measurement is needed: the data layer names the first one missing.
    for (int i = 0; i < 7; ++i) {
        db::Field* f = ds.fieldByName(QString::fromLatin1(escalasnews::kMedidas[i]));
        f->required = true;
        f->displayLabel = QString::fromUtf8(escalasnews::kRotulos[i]);
    }
    const std::optional<int> t = escalas::totalNewsCompleto(medidas(ds));
    // An empty total is written as null, not 0, so an incomplete set cannot pass for a real score
    // of zero.
    ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(t ? QVariant(*t) : QVariant());
}

// COR is worked out from the measurements, not from the total, so it is assigned even when TOTAL
// is null. adulto chooses the classification, while the total is computed the same way for both
// scales.
void TJanelaNews::calculaCampos(db::Query& q)
{
    const escalas::MedidasNews m = medidas(q);
    const std::optional<int> t = escalas::totalNewsCompleto(m);
    q.fieldByName(QStringLiteral("TOTAL"))->setValue(t ? QVariant(*t) : QVariant());
    q.fieldByName(QStringLiteral("COR"))->setValue(m_adulto ? escalas::classeNews(m) : escalas::classePews(m));
}

// PreencheSinaisVitais may already have filled the five edits but never oxygen, so entry starts at
// a question that is still open.
QWidget* TJanelaNews::focoInicial() const { return Oxigenio; }

// An empty query still counts while editing, so a first row being entered shows its result. TOTAL
// 7 with COR Vermelho gives "Resultado: 7 - Vermelho"; without a total, only the class follows the
// colon.
QString TJanelaNews::textoResultado() const
{
    db::Query* q = ProtocolosMedicos;
    if (!q || !q->active() || (q->isEmpty() && !editando())) return QStringLiteral("Resultado");
    const QString total = q->fieldByName(QStringLiteral("TOTAL"))->asString();
    const QString cor = q->fieldByName(QStringLiteral("COR"))->asString();
    return QStringLiteral("Resultado: ") + (total.isEmpty() ? cor : total + QStringLiteral(" - ") + cor);
}

void TJanelaNews::linhaMudou()
{
    db::Query* q = ProtocolosMedicos;
    const bool temLinha = q && q->active() && (!q->isEmpty() || editando());
    const QString cor = temLinha ? q->fieldByName(QStringLiteral("COR"))->asString() : QString();
    LabelTotal->setText(textoResultado());
    const int fundo = escalas::fundoClasseNews(cor);
    QPalette p = LabelTotal->palette();
    // A negative fundo means there is no class colour, and the window's own background is put
    // back. Both colours are set on every call because the label keeps its palette between rows:
    // without the reset, a row shown after a red one would keep the white text.
    p.setColor(QPalette::Window, fundo >= 0 ? ui::colorFromNumber(static_cast<quint32>(fundo)) : palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, cor == QLatin1String("Vermelho") ? Qt::white : palette().color(QPalette::WindowText));
    LabelTotal->setPalette(p);
}
