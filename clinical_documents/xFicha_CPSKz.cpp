/*
 * Prints one sheet design in two variants, picked once by the oncologia flag of the constructor.
 * The constructor places bands whose expressions are lambdas over members and shared datasets, so
 * values are read when the report calls them and not when it is built. Documento() first runs
 * QuickRepBeforePrint(), which loads the attendance row into m_linha, on the oncology variant also
 * a record into m_onco1, and derives the w_ strings and the decision lines; the layout comes
 * after. The lambdas read through valor() for short fields and texto() for long ones, and the free
 * functions turn stored codes into printed words.
 */
#include "clinical_documents/xFicha_CPSKz.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "clinical_documents/FichaCPSMedBlocos.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// The left text is printed, the right one is the key looked up in m_linha, and the order is the
// print order. The constructor reserves five lines by a fixed count, so a row added here needs
// that loop changed too. The run of blanks in the LEITOSOBS text must stay identical to the one
// QuickRepBeforePrint() searches for, or the hours would silently not be filled in.
const char* const fichaKzDecisoes[][2] = {{"Admissão de parto normal", "ADMPARTONORMAL"},
                                          {"Admissão clinica obstretrica", "ADMCLINICAOBST"},
                                          {"Leitos de observação e reavaliar em                hora(s)", "LEITOSOBS"},
                                          {"Retorno ao domicilio", "RETORNODOM"},
                                          {"Internar e solicitar regulação p/ outra unidade de saúde", "INTERNAR"}};

// A null or unreadable value converts to an invalid QDateTime and gives an empty string, so a
// missing date leaves its place blank.
QString fichaKzData(const QVariant& v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Keeps null apart from zero: null prints nothing, while 0 prints 0,00. Other values get two
// decimals and a decimal comma, so 36.5 becomes 36,50.
QString fichaKzNumero(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    const double n = v.toDouble();
    return QString::number(n, 'f', 2).replace(u'.', u',');
}

}  // namespace

// Searches the table for the trimmed code, case-sensitively. Letters and digits share the table
// and give different words: P yields PARDO, while 3 yields 3-PARDA with its digit kept.
QString FichaCPSKzCor(const QString& cor)
{
    static const char* const cores[][2] = {{"P", "PARDO"},   {"B", "BRANCO"},  {"N", "NEGRO"},     {"A", "AMARELA"},
                                           {"I", "INDIGINA"}, {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"2", "2-PRETA"},
                                           {"3", "3-PARDA"},  {"4", "4-AMARELA"}, {"5", "5-INDIGENA"}, {"9", "9-SEM INFORMAÇÃO"}};
    const QString c = cor.trimmed();
    for (const auto& par : cores)
        if (c == QLatin1String(par[0])) return QString::fromUtf8(par[1]);
    return {};
}

// A value other than C or O, the empty one included, falls through to the last line, where both
// boxes stay open.
QString FichaCPSKzAvaliacao(const QString& avaliacao)
{
    const QString a = avaliacao.trimmed();
    if (a == QLatin1String("C")) return QStringLiteral("[ X ] Clinica               [   ] Obstetrica");
    if (a == QLatin1String("O")) return QStringLiteral("[   ] Clinica               [ X ] Obstetrica");
    return QStringLiteral("[      ] Clinica               [      ] Obstetrica");
}

// The comparison is exact after trimming, so an empty flag, which is what valor() returns for
// null, gives an open box just as any other letter does.
QString FichaCPSKzDecisao(const QString& texto, const QString& flag)
{
    return (flag.trimmed() == QLatin1String("S") ? QStringLiteral("[ X ] ") : QStringLiteral("[   ] ")) + texto;
}

TFicha_CPSKz::TFicha_CPSKz(QObject* parent, bool oncologia) : QObject(parent), m_onco(oncologia), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Report& r = *m_relatorio;
    // L is used below as the right edge: items aligned to the right are placed at L minus their
    // width, and a value that fills the rest of a line gets L minus its start as width.
    const double L = fichacpsmed::fichaCpsMedPagina(r, Orientation::Portrait);
    r.title = m_onco ? QStringLiteral("Ficha de Atendimento Oncologico") : QStringLiteral("Ficha de Pronto Atendimento");
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font caixa(QStringLiteral("Arial"), 9, true);
    // These pointers are captured by value in the header lambdas, which run long after the
    // constructor has returned. Both queries must therefore outlive this object, and the header
    // shows whatever row they stand on at print time.
    db::Query* emp = DadosEmpresa()->Empresas;
    db::Query* cps = DadosAtendimento()->CPS1;

    // Header: the company, the title, the attendance and its barcode.
    Band& titulo = r.addBand(BandType::PageHeader, 34);
    titulo.addDbImage(0, 0, 22, 16, QStringLiteral("LOGO"), emp);
    titulo.addExpression(24, 0, 120, 6, [emp] { return fichacpsmed::fichaCpsMedCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    titulo.addExpression(24, 6, 120, 4, [emp] { return QStringLiteral("Endereço: ") + fichacpsmed::fichaCpsMedCampo(emp, "ENDERECO"); }).font = normal;
    titulo.addExpression(24, 10, 120, 4, [emp] { return QStringLiteral("Cidade..: ") + fichacpsmed::fichaCpsMedCampo(emp, "CIDADE"); }).font = normal;
    // A pair whose company value is empty takes no room: the next one moves in.
    // Six millimetres down to the title: a line too long takes two.
    titulo.addExpression(24, 14, 120, 6, [emp] {
        QStringList pares;
        // Collects the filled pairs first and joins them afterwards, so the separator appears just
        // between pairs. With an e-mail and a CNPJ but no telephone, the line holds two pairs and
        // one gap of three blanks.
        const auto par = [&](const char* rotulo, const char* coluna) {
            const QString v = fichacpsmed::fichaCpsMedCampo(emp, coluna);
            if (!v.isEmpty()) pares << QString::fromUtf8(rotulo) + u' ' + v;
        };
        par("E-mail..:", "EMAIL");
        par("Telefone:", "TELEFONE");
        par("CNPJ:", "CNPJ");
        return pares.join(QStringLiteral("   "));
    }).font = normal;
    titulo.addBarcode(L - 50, 0, 50, 14, BarcodeType::Code128, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "CODIGOCPS"); });
    titulo.addLabel(0, 20, L - 40, 7, r.title, Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    titulo.addExpression(L - 40, 20, 40, 7, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "CODIGOCPS"); }).setFont(Font(QStringLiteral("Arial"), 12, true)).align =
        Align::Right;
    titulo.addExpression(0, 28, L, 4, [cps] {
        return QStringLiteral("Data: ") + fichacpsmed::fichaCpsMedCampo(cps, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("   Hora: ") +
               fichacpsmed::fichaCpsMedCampo(cps, "A_HORA", "hh:mm");
    }).font = normal;

    // Identification of the patient.
    Band& corpo = r.addBand(BandType::Title, 40);
    // rot and val capture corpo by reference because they run during construction alone. The
    // function handed to val is stored in the item, so it may capture this or pointers by value,
    // but not locals by reference.
    const auto rot = [&corpo, negrito](double x, double y, double w, const QString& t) { corpo.addLabel(x, y, w, 4, t, negrito); };
    const auto val = [&corpo, normal](double x, double y, double w, std::function<QString()> f) { corpo.addExpression(x, y, w, 4, std::move(f)).font = normal; };
    corpo.addLabel(0, 0, 30, 5, QStringLiteral(" Paciente "), caixa);
    corpo.addShape(0, 5, L, 0.2, ShapeType::HorizontalLine);
    rot(0, 6, 12, QStringLiteral("Nome:"));
    val(12, 6, 110, [this] { return valor("A_NOME"); });
    rot(125, 6, 18, QStringLiteral("Rgistro:"));
    corpo.addExpression(143, 6, L - 143, 4, [this] { return valor("CODIGOPAC"); }).font = negrito;
    rot(0, 10, 12, QStringLiteral("Mãe:"));
    val(12, 10, 110, [this] { return valor("MAE"); });
    rot(125, 10, 12, QStringLiteral("Cel.:"));
    // With the parameter fatendEndTel at S this value prints empty while its label stays. The
    // address and the Natural line below make the same test, and the parameter is read again
    // whenever the expression is evaluated.
    val(137, 10, L - 137, [this] { return LeParametro(QStringLiteral("fatendEndTel")) == QLatin1String("S") ? QString() : valor("CELULAR"); });
    rot(0, 14, 18, QStringLiteral("Endereço:"));
    val(18, 14, L - 18, [this] { return LeParametro(QStringLiteral("fatendEndTel")) == QLatin1String("S") ? QString() : w_Endereco; });
    rot(0, 18, 14, QStringLiteral("Natural:"));
    val(14, 18, 60, [this] { return LeParametro(QStringLiteral("fatendEndTel")) == QLatin1String("S") ? QString() : valor("NATURALIDADE"); });
    rot(76, 18, 10, QStringLiteral("Nasc:"));
    // The date goes through fichaKzData() and not valor(), because valor() would print the
    // variant's own text form instead of dd/MM/yyyy.
    val(86, 18, 22, [this] { return fichaKzData(m_linha.value(QStringLiteral("NASC"))); });
    rot(110, 18, 12, QStringLiteral("Idade:"));
    val(122, 18, 60, [this] { return w_Idade; });
    rot(0, 22, 18, QStringLiteral("Profissão:"));
    val(18, 22, 60, [this] { return valor("TRABALHO"); });
    rot(80, 22, 16, QStringLiteral("Telefone:"));
    val(96, 22, 40, [this] { return valor("TELEFONE"); });
    corpo.addLabel(0, 27, 30, 5, QStringLiteral(" Documento "), caixa);
    corpo.addShape(0, 32, L, 0.2, ShapeType::HorizontalLine);
    rot(0, 33, 28, QStringLiteral("Doc. Identidade:"));
    val(28, 33, 30, [this] { return valor("IDENTIDADE"); });
    rot(60, 33, 10, QStringLiteral("CNS:"));
    val(70, 33, 35, [this] { return w_Matricula; });
    rot(107, 33, 8, QStringLiteral("Cor:"));
    val(115, 33, 28, [this] { return w_Cor; });
    rot(145, 33, 22, QStringLiteral("Escolaridade:"));
    val(167, 33, L - 167, [this] { return valor("ESCOLARIDADE"); });
    const Font nove(QStringLiteral("Arial"), 9);
    corpo.addExpression(0, 37, 60, 4, [this] { return prontAmb; }).font = nove;
    corpo.addExpression(60, 37, 60, 4, [this] { return prontInt; }).font = nove;

    // The clinical block.
    Band& clinico = corpo.addChild(20);
    clinico.autoStretch = true;
    double y = 1;
    // Adds a heading and a memo at the current y, then moves y by altura + 7. With y at 1 and a
    // height of 12 the next section starts at 20. y is captured by reference, so the order of the
    // calls is the order on paper.
    const auto secao = [&clinico, &y, L, caixa, normal](const QString& cab, std::function<QString()> t, double altura) {
        clinico.addLabel(0, y, L, 5, cab, caixa).frame.bottom = true;
        clinico.addMemo(0, y + 5.5, L, altura, std::move(t)).setFont(normal);
        y += 6 + altura + 1;
    };
    if (!m_onco) {
        secao(QStringLiteral("Queixa Principal"), [this] { return texto("ATENDIMENTO"); }, 12);
        secao(QStringLiteral(" Exame Físico"), [this] { return texto("EXAME"); }, 12);
        secao(QStringLiteral("Conclusão Diagnostica"), [this] { return texto("DIAGNOSTICO"); }, 10);
        // This memo has no column behind it: the function returns an empty string, which leaves 18
        // mm of blank space under the heading.
        secao(QStringLiteral("Conduta"), [] { return QString(); }, 18);
        clinico.addLabel(0, y, 10, 4, QStringLiteral("TA:"), negrito);
        clinico.addExpression(10, y, 30, 4, [this] { return valor("TA"); }).font = normal;
        clinico.addLabel(42, y, 22, 4, QStringLiteral("Temperatura:"), negrito);
        clinico.addExpression(64, y, 20, 4, [this] { return valor("TEMPERATURA"); }).font = normal;
        clinico.addLabel(86, y, 10, 4, QStringLiteral("CID:"), negrito);
        clinico.addExpression(96, y, 30, 4, [this] { return valor("A_CID"); }).font = normal;
        y += 5;
        clinico.addLabel(0, y, 20, 4, QStringLiteral("Avaliação: "), negrito);
        clinico.addExpression(20, y, 120, 4, [this] { return w_Avaliacao; }).font = normal;
        y += 6;
        clinico.addLabel(0, y, L, 5, QStringLiteral("Gestação"), caixa).frame.bottom = true;
        y += 6;
        // The label width follows from the width of the pair: 60 or more gives 24 to the label and
        // leaves 36 of 60 to the value, while 30 gives 8 and leaves 22. y is taken by reference,
        // so pairs placed before the next step of y share one line.
        const auto par = [&](double x, double w, const char* rotulo, std::function<QString()> f) {
            const double wr = w >= 60 ? 24 : 8;
            clinico.addLabel(x, y, wr, 4, QString::fromUtf8(rotulo), negrito);
            clinico.addExpression(x + wr, y, w - wr, 4, std::move(f)).font = normal;
        };
        par(0, 60, "DUM:", [this] { return fichaKzData(m_linha.value(QStringLiteral("DUM"))); });
        par(60, 60, "DPP:", [this] { return fichaKzData(m_linha.value(QStringLiteral("DPP"))); });
        par(120, 60, "DPP p/ USG:", [this] { return fichaKzData(m_linha.value(QStringLiteral("DPPUSG"))); });
        y += 5;
        par(0, 60, "IG:", [this] { return valor("IG"); });
        par(60, 30, "G:", [this] { return valor("CAMPOG"); });
        par(90, 30, "PN:", [this] { return valor("PN"); });
        par(120, 30, "PC:", [this] { return valor("PC"); });
        par(150, 30, "A:", [this] { return valor("CAMPOA"); });
        y += 5;
        par(0, 60, "Alto Risco:", [this] { return w_AltoRisco; });
        y += 6;
        // decisoes is still empty at construction, so the lambda keeps the index and looks the
        // text up later. QStringList::value() returns an empty string for an index out of range,
        // which makes a list not yet filled harmless.
        for (int i = 0; i < 5; ++i) {
            clinico.addExpression(0, y, L, 4, [this, i] { return decisoes.value(i); }).font = normal;
            y += 5;
        }
    } else {
        secao(QStringLiteral("Queixa Principal"), [this] { return texto("QUEIXAP"); }, 12);
        secao(QStringLiteral(" HMA "), [this] { return texto("HMA"); }, 12);
        // Unlike the obstetric variant, the label width is passed in here, since the labels on one
        // line differ much in length.
        const auto par = [&](double x, double w, const char* rotulo, double wr, std::function<QString()> f) {
            clinico.addLabel(x, y, wr, 4, QString::fromUtf8(rotulo), negrito);
            clinico.addExpression(x + wr, y, w - wr, 4, std::move(f)).font = normal;
        };
        // onco and oncoNum are factories: they return the lambda that is stored in the item. Only
        // the pointer c is copied, so callers must pass string literals or other text that lives
        // as long as the report. onco prints the trimmed column, oncoNum sends it through
        // fichaKzNumero() for the decimal comma.
        const auto onco = [this](const char* c) { return [this, c] { return m_onco1.value(QLatin1String(c)).toString().trimmed(); }; };
        const auto oncoNum = [this](const char* c) { return [this, c] { return fichaKzNumero(m_onco1.value(QLatin1String(c))); }; };
        par(0, 36, "TA:", 8, onco("TA"));
        par(36, 40, "Temperatura:", 22, oncoNum("TEMPERATURA"));
        par(76, 34, "SC:", 8, oncoNum("SC"));
        par(110, 36, "Peso:", 10, oncoNum("PESO"));
        par(146, L - 146, "Altura:", 12, oncoNum("ALTURA"));
        y += 5;
        par(0, 90, "Carcinogenos:", 24, onco("CARCINOGENOS"));
        par(90, L - 90, "CID:", 10, [this] { return valor("A_CID"); });
        y += 6;
        secao(QStringLiteral("Alergias"), onco("MEDICACOES"), 5);
        secao(QStringLiteral("Outros"), onco("OUTROS"), 5);
        secao(QStringLiteral("Conclusão Diagnostica"), [this] { return texto("DIAGNOSTICO"); }, 10);
        secao(QStringLiteral("Conduta"), [this] { return texto("CONDUTA"); }, 14);
    }
    // y now stands behind the last item. On the obstetric variant it goes from 1 to 139, giving a
    // height of 140; the oncology variant ends at 112 and gets 113.
    clinico.height = y + 1;

    // Summary: the diagnosis and the signature line.
    Band& resumo = r.addBand(BandType::Summary, 26);
    resumo.addLabel(0, 4, 10, 4, QStringLiteral("CID:"), negrito);
    resumo.addExpression(10, 4, 40, 4, [this] { return valor("A_CID"); }).font = normal;
    resumo.addShape(L - 90, 18, 90, 0.3, ShapeType::HorizontalLine);
    resumo.addLabel(L - 90, 19, 90, 4, QStringLiteral("Assinatura/Carimbo"), normal).align = Align::Center;

    Band& rodape = r.addBand(BandType::PageFooter, 9);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addExpression(62, 1, 80, 4, [this] { return QStringLiteral("Atendente: ") + w_Atendente; }).font = pequena;
    rodape.addSystemData(L - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(Font(QStringLiteral("Arial"), 7, true)).align =
        Align::Right;
    rodape.addLabel(0, 5, 20, 3.5, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rodape.addLabel(20, 5, 50, 3.5, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
    rodape.addLabel(L - 40, 5, 40, 3.5, m_onco ? QStringLiteral("Ficha_CPSOnco") : QStringLiteral("Ficha_CPSKz"), Font(QStringLiteral("Arial"), 5)).align =
        Align::Right;
}

// The header merely forward-declares report::Report, and unique_ptr needs the complete type to
// delete it. The destructor is therefore defined here, after Report.h has been included.
TFicha_CPSKz::~TFicha_CPSKz() = default;

// A column absent from the row yields an invalid QVariant, which also counts as null, so a
// misspelt name prints blank without an error. Map keys are case-sensitive and are asked for in
// upper case. TextoImpresso() receives the column name together with the text.
QString TFicha_CPSKz::valor(const char* coluna) const
{
    const QVariant v = m_linha.value(QLatin1String(coluna));
    return v.isNull() ? QString() : core::TextoImpresso(QLatin1String(coluna), v.toString().trimmed());
}

// A record text (rich or plain) as plain text.
QString TFicha_CPSKz::texto(const char* coluna) const
{
    // On the oncology sheet the long texts come from the oncology record, with A_CID as the
    // exception that stays with the attendance row. Both operands are const members, so the
    // reference binds to the map itself without a copy.
    const QVariantMap& origem = m_onco && QLatin1String(coluna) != QLatin1String("A_CID") ? m_onco1 : m_linha;
    const QString t = origem.value(QLatin1String(coluna)).toString();
    return t.trimmed().isEmpty() ? QString() : text::plainTextOf(t).trimmed();
}

// Refills everything the stored lambdas read, so it must run before each layout. Members that are
// set under a condition are cleared first; otherwise a second print from the same object could
// show values of the previous attendance.
void TFicha_CPSKz::QuickRepBeforePrint()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    // A closed or empty CPS1 gives code 0 instead of touching a field of a missing row. The query
    // still runs with it, and fields it does not find print blank.
    const QVariant codigo = cps->active() && !cps->isEmpty() ? QVariant(cps->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger()) : QVariant(0);
    // One row of the attendance with its patient (and its childbirth data on the obstetric sheet).
    QString sql = QStringLiteral(
        "select c.medresp, c.codigocps, c.a_cid, c.a_datafat, c.a_hora, c.codigopac, c.atendimento, c.exame, c.diagnostico%1, "
        "p.a_nome, p.mae, p.endereco, p.nasc, p.telefone, p.celular, p.naturalidade, p.matricula, p.identidade, p.trabalho, p.cor, "
        "p.escolaridade, p.numero, p.bairro, p.complemento, p.cidade, p.uf, p.cartao%2 "
        "from cps1 c %3 join paciente p on p.codigopac = c.codigopac %4where c.codigocps = :codigocps");
    // The four strings go into one arg() call, which fills %1 to %4 in a single pass. The oncology
    // form adds no columns and joins the patient with left, so an attendance without a patient row
    // still gives a line.
    if (m_onco) {
        sql = sql.arg(QString(), QString(), QStringLiteral("left"), QString());
    } else {
        // Here the patient is joined with inner, so no line comes back without one, while the
        // childbirth row is optional: without it the x columns are null and their places print
        // blank. The last fragment must end in a blank because the where follows %4 directly.
        sql = sql.arg(QStringLiteral(", c.altoriscogestante"),
                      QStringLiteral(", x.dum, x.ig, x.dpp, x.dppusg, x.campog, x.pn, x.pc, x.campoa, x.ta, x.temperatura, x.avaliacao, "
                                     "x.admpartonormal, x.admclinicaobst, x.leitosobs, x.leitoobshoras, x.retornodom, x.internar"),
                      QStringLiteral("inner"), QStringLiteral("left join cpsparto x on x.codigocps = c.codigocps "));
    }
    m_linha = fichacpsmed::fichaCpsMedLinha(sql, {{QStringLiteral("codigocps"), codigo}});
    m_onco1.clear();
    if (m_onco) {
        // The record chosen on the oncology page, else the attendance's latest.
        const bool escolhido = indiceOnco > 0;
        // The chosen record must also belong to this attendance. An index from another one finds
        // no row, and the oncology values then stay empty; there is no fall-back to the latest
        // record in that case.
        m_onco1 = fichacpsmed::fichaCpsMedLinha(
            escolhido ? QStringLiteral("select * from cpsonco where indice = :chave and codigocps = :codigocps")
                      : QStringLiteral("select first 1 * from cpsonco where codigocps = :codigocps order by indice desc"),
            escolhido ? QVariantMap{{QStringLiteral("chave"), indiceOnco}, {QStringLiteral("codigocps"), codigo}}
                      : QVariantMap{{QStringLiteral("codigocps"), codigo}});
    }

    const auto t = [this](const char* c) { return valor(c); };
    // The separators are fixed, so an empty part leaves its comma or slash in place.
    w_Endereco = t("ENDERECO") + QStringLiteral(", ") + t("NUMERO") + QStringLiteral(", ") + t("BAIRRO") + u' ' + t("COMPLEMENTO") +
                 QStringLiteral(" - ") + t("CIDADE") + u'/' + t("UF");
    // The age is counted up to the date of the attendance and not up to today, so a reprint years
    // later shows the same age. If either date is missing the age stays empty.
    const QDate nasc = m_linha.value(QStringLiteral("NASC")).toDateTime().date();
    const QDate em = m_linha.value(QStringLiteral("A_DATAFAT")).toDateTime().date();
    w_Idade.clear();
    if (nasc.isValid() && em.isValid())
        w_Idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S") ? core::IdadeExtenso(nasc, em)
                                                                                     : QString::number(core::CalculaIdade(nasc, em));
    w_AltoRisco.clear();
    w_Avaliacao.clear();
    decisoes.clear();
    if (!m_onco) {
        // Null and any value other than S print as Não. This block is skipped on the oncology
        // sheet, which leaves the strings and the list cleared above empty.
        w_AltoRisco = t("ALTORISCOGESTANTE") == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
        w_Avaliacao = FichaCPSKzAvaliacao(t("AVALIACAO"));
        for (const auto& d : fichaKzDecisoes) {
            // Works on a copy, since the table is constant and the next print needs the gap again.
            // With 4 hours the gap becomes six blanks, the 4 and six blanks; without hours the
            // full gap remains.
            QString texto = QString::fromUtf8(d[0]);
            // The hours until reassessment go inside the gap of their decision.
            if (QLatin1String(d[1]) == QLatin1String("LEITOSOBS") && !t("LEITOOBSHORAS").isEmpty())
                texto.replace(QStringLiteral("em                hora(s)"), QStringLiteral("em      %1      hora(s)").arg(t("LEITOOBSHORAS")));
            decisoes << FichaCPSKzDecisao(texto, t(d[1]));
        }
    }
    prontAmb.clear();
    prontInt.clear();
    if (LeParametro(QStringLiteral("ExibeOutrosProntuarios")) == QLatin1String("S")) {
        db::Query* pac = DadosPacientes()->Paciente;
        prontAmb = QStringLiteral("Pront. Amb:") + fichacpsmed::fichaCpsMedCampo(pac, "GAVETA");
        prontInt = QStringLiteral("Pront. Int:") + fichacpsmed::fichaCpsMedCampo(pac, "GAVETA1");
    }
    w_Cor.clear();
    w_Cor = FichaCPSKzCor(t("COR"));
    // The number recorded on the attendance wins over the patient's MATRICULA, and CARTAO is the
    // last choice. The first is read from the live CPS1 row, the other two from m_linha.
    const QString matriculaAtendimento = fichacpsmed::fichaCpsMedCampo(cps, "MATRICULA");
    w_Matricula = !matriculaAtendimento.isEmpty() ? matriculaAtendimento : !t("MATRICULA").isEmpty() ? t("MATRICULA") : t("CARTAO");
    db::Query* usuario = DadosUsuarios()->Vendedor;
    // The nickname of the user row is preferred, and A_NOME steps in when it is empty.
    const QString apelido = fichacpsmed::fichaCpsMedCampo(usuario, "APELIDO");
    w_Atendente = apelido.isEmpty() ? fichacpsmed::fichaCpsMedCampo(usuario, "A_NOME") : apelido;
}

report::Document TFicha_CPSKz::Documento()
{
    // The layout calls the lambdas, so the data must be loaded first; in the other order the sheet
    // would print the values of the previous run or blanks.
    QuickRepBeforePrint();
    return m_relatorio->layout();
}
