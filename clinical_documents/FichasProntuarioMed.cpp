#include "clinical_documents/FichasProntuarioMed.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QTextDocument>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

using namespace report;

// A column of a dataset's current row; a moment formatted when asked.
QString fpmCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : f->asString().trimmed();
}

QString fpmAtendimento(const char* nome, const char* formato = nullptr) { return fpmCampo(DadosAtendimento()->CPS1, nome, formato); }
QString fpmPaciente(const char* nome, const char* formato = nullptr) { return fpmCampo(DadosPacientes()->Paciente, nome, formato); }

// One row read apart with bound values, so the shared datasets stay where they are.
QString fpmLe(const QString& sql, const QVariant& chave, const char* coluna)
{
    if (!chave.isValid() || chave.toString().trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("K"), chave);
    q.open();
    return fpmCampo(&q, coluna);
}

// A column of an item line: "#" an amount, another format a date, none the text.
QString fpmColuna(db::Query* q, const char* campo, const char* formato)
{
    if (formato && formato[0] == '#') {
        const QString v = fpmCampo(q, campo);
        return v.isEmpty() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
    }
    return fpmCampo(q, campo, formato);
}

QString fpmHtml(const QString& rtf)
{
    if (rtf.trimmed().isEmpty()) return {};
    QTextDocument doc;
    text::rtfToDocument(rtf, &doc);
    return doc.toHtml();
}

QString fpmTexto(const char* nome) { return text::plainTextOf(fpmAtendimento(nome)).trimmed(); }

QString fpmMedico(const QString& codigo, const char* coluna)
{
    return fpmLe(QStringLiteral("SELECT A_NOME, TIPOCONSELHO, A_CREMEB, UFCREMEB, SUS FROM MEDICOS WHERE A_MEDICOS = :K"),
                 codigo.toInt(), coluna);
}

QString fpmConselho(const QString& codigo)
{
    if (codigo.trimmed().isEmpty()) return {};
    return fichasmed::LinhaConselho(fpmMedico(codigo, "TIPOCONSELHO"), fpmMedico(codigo, "A_CREMEB"), fpmMedico(codigo, "UFCREMEB"));
}

QString fpmConvenio() { return fpmLe(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :K"), fpmAtendimento("CONVENIO").toInt(), "A_NOME"); }

QString fpmServico(const QString& codigo)
{
    return fpmLe(QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE A_CODAMB = :K"), codigo, "A_NOME");
}

// The company header and the form's title.
void fpmCabecalho(Band& cab, double largura, const QString& titulo, double tamanho = 14)
{
    cab.addExpression(0, 0, largura, 6, [] { return fpmCampo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); }).font =
        Font(QStringLiteral("Arial"), 11, true);
    cab.addExpression(0, 6, largura, 4, [] {
           db::Query* e = DadosEmpresa()->Empresas;
           const QString cidade = fpmCampo(e, "CIDADE");
           return fpmCampo(e, "ENDERECO") + (cidade.isEmpty() ? QString() : QStringLiteral(" - ") + cidade + QStringLiteral("/") + fpmCampo(e, "UF"));
       }).font = Font(QStringLiteral("Arial"), 7);
    cab.addLabel(0, 10, largura, 7, titulo, Font(QStringLiteral("Arial"), tamanho, true)).align = Align::Center;
    cab.addShape(0, 17.5, largura, 0.3, ShapeType::HorizontalLine);
}

// Date, hour, page, the form's name and the attendant.
void fpmRodape(Report& r, double largura, const QString& nomeForm)
{
    Band& rodape = r.addBand(BandType::PageFooter, 8);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 32, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(33, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addExpression(62, 1, largura - 92, 4, [] {
              const QString apelido = fpmCampo(DadosUsuarios()->Vendedor, "APELIDO");
              return QStringLiteral("Atendente: ") + (apelido.isEmpty() ? fpmCampo(DadosUsuarios()->Vendedor, "A_NOME") : apelido);
          }).font = pequena;
    SystemDataItem& pagina = rodape.addSystemData(largura - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
    rodape.addLabel(0, 5, 40, 3, nomeForm, Font(QStringLiteral("Arial"), 5));
}

// Stands the shared patient on the attendance's.
void fpmFixaPaciente()
{
    const QString paciente = fpmAtendimento("CODIGOPAC");
    if (!paciente.isEmpty() && fpmPaciente("CODIGOPAC") != paciente) Dados()->FixaPaciente(paciente);
}

}  // namespace

// ---------------------------------------------------------------- rules

namespace fichasmed {

bool LaudoAIHAtivo(int codigoPla) { return codigoPla >= 3; }

std::optional<int> CopiasFichaA52(const QString& parametro, bool* valido)
{
    const QString t = parametro.trimmed();
    if (valido) *valido = true;
    if (t.isEmpty() || t == QLatin1String("1")) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1) {
        if (valido) *valido = false;
        return std::nullopt;
    }
    return n;
}

QString LinhaConselho(const QString& tipo, const QString& numero, const QString& uf)
{
    const QString t = tipo.trimmed().isEmpty() ? QStringLiteral("CRM") : tipo.trimmed();
    return t + QStringLiteral(": ") + numero.trimmed() + QStringLiteral(" / ") + uf.trimmed();
}

}  // namespace fichasmed

// ---------------------------------------------------------------- consumption sheet

TFicha_CPSPelvora::TFicha_CPSPelvora(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<Report>())
{
    m_servicos = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    m_servicos->setSql(QStringList{
        QStringLiteral("SELECT C2.DATA, C2.HORA, C2.CODIGOAMB, S.A_NOME, M.A_NOME AS PROFISSIONAL, C2.QUANTIDADE, C2.VALOR"),
        QStringLiteral("FROM CPS2 C2 LEFT JOIN SERVICOS S ON (S.CODIGOSERV = C2.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C2.A_MEDICOS)"), QStringLiteral("WHERE C2.CODIGOCPS2 = :CODIGOCPS"),
        QStringLiteral("ORDER BY C2.DATA, C2.HORA, C2.INDICE")});
    m_matmed = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    m_matmed->setSql(QStringList{
        QStringLiteral("SELECT C3.DATA, C3.HORA, MM.A_CODAMB, MM.A_NOME, C3.QUANTIDADE, C3.UNITARIO, C3.TOTAL"),
        QStringLiteral("FROM CPS3 C3 LEFT JOIN MATMED MM ON (MM.CODIGOMM = C3.CODIGOMM)"),
        QStringLiteral("WHERE C3.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY C3.DATA, C3.HORA, C3.INDICE")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha de Consumo");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 8, true);
    fpmCabecalho(r.addBand(BandType::PageHeader, 19), L, QStringLiteral("Ficha de Consumo"));

    Band& topo = r.addBand(BandType::Title, 26);
    const auto linha = [&topo, f](double x, double y, double w, std::function<QString()> texto) {
        topo.addExpression(x, y, w, 4.5, std::move(texto)).font = f;
    };
    linha(0, 1, 60, [] { return QStringLiteral("Atendimento: ") + fpmAtendimento("CODIGOCPS"); });
    linha(62, 1, L - 62, [] { return QStringLiteral("Paciente: ") + fpmAtendimento("CODIGOPAC") + QStringLiteral(" - ") + fpmPaciente("A_NOME"); });
    linha(0, 6, 60, [] {
        return QStringLiteral("Entrada: ") + fpmAtendimento("A_DATAFAT", "dd/MM/yyyy") + QLatin1Char(' ') + fpmAtendimento("A_HORA", "hh:mm");
    });
    linha(62, 6, 60, [] {
        return QStringLiteral("Saída: ") + fpmAtendimento("DATASAIDA", "dd/MM/yyyy") + QLatin1Char(' ') + fpmAtendimento("HORASAIDA", "hh:mm");
    });
    linha(124, 6, L - 124, [] { return QStringLiteral("Convênio: ") + fpmConvenio(); });
    linha(0, 11, L, [] {
        const QString p = fpmAtendimento("PRINCIPAL");
        return QStringLiteral("Serviço Principal: ") + p + (p.isEmpty() ? QString() : QStringLiteral(" - ") + fpmServico(p));
    });
    linha(0, 16, L, [] {
        const QString m = fpmAtendimento("MEDRESP");
        return QStringLiteral("Profissional Responsável: ") + fpmMedico(m, "A_NOME") +
               (m.isEmpty() ? QString() : QStringLiteral("   ") + fpmConselho(m));
    });
    topo.addShape(0, 22, L, 0.3, ShapeType::HorizontalLine);

    // The procedures.
    Band& serv = r.addSubDetail(4.5, m_servicos);
    Band& servTit = r.addSubDetailHeader(serv, 10);
    servTit.addLabel(0, 0, L, 5, QStringLiteral("Procedimentos"), Font(QStringLiteral("Arial"), 10, true));
    const struct {
        double x, w;
        const char* titulo;
        const char* campo;
        const char* formato;
    } colServ[] = {{0, 18, "Data", "DATA", "dd/MM/yyyy"}, {19, 20, "Código", "CODIGOAMB", nullptr}, {40, 75, "Descrição", "A_NOME", nullptr},
                   {116, 45, "Profissional", "PROFISSIONAL", nullptr}, {162, 10, "Qtde", "QUANTIDADE", nullptr},
                   {173, L - 173, "Valor", "VALOR", "#"}};
    for (const auto& c : colServ) {
        Item& t = servTit.addLabel(c.x, 5.5, c.w, 4, QString::fromUtf8(c.titulo), n);
        Item& v = serv.addExpression(c.x, 0, c.w, 4.5, [q = m_servicos, campo = c.campo, formato = c.formato] { return fpmColuna(q, campo, formato); });
        v.font = f;
        if (c.x >= 162) t.align = v.align = Align::Right;
    }

    // The materials and medicines, under their own title.
    Band& mm = r.addSubDetail(4.5, m_matmed);
    mm.beforePrint = [this](Band&) { return SubDetMatMed; };
    Band& mmTit = r.addSubDetailHeader(mm, 12);
    mmTit.beforePrint = [this](Band&) { return TituloMatMed && SubDetMatMed; };
    mmTit.addLabel(0, 2, L, 5, QStringLiteral("Materiais e Medicamentos"), Font(QStringLiteral("Arial"), 10, true));
    const struct {
        double x, w;
        const char* titulo;
        const char* campo;
        const char* formato;
    } colMM[] = {{0, 18, "Data", "DATA", "dd/MM/yyyy"}, {19, 20, "Código", "A_CODAMB", nullptr}, {40, 100, "Descrição", "A_NOME", nullptr},
                 {141, 12, "Qtde", "QUANTIDADE", nullptr}, {154, 18, "Unitário", "UNITARIO", "#"},
                 {173, L - 173, "Total", "TOTAL", "#"}};
    for (const auto& c : colMM) {
        Item& t = mmTit.addLabel(c.x, 7.5, c.w, 4, QString::fromUtf8(c.titulo), n);
        Item& v = mm.addExpression(c.x, 0, c.w, 4.5, [q = m_matmed, campo = c.campo, formato = c.formato] { return fpmColuna(q, campo, formato); });
        v.font = f;
        if (c.x >= 141) t.align = v.align = Align::Right;
    }

    Band& total = r.addBand(BandType::Summary, 12);
    total.addShape(0, 1, L, 0.3, ShapeType::HorizontalLine);
    total.addExpression(0, 2, L, 4.5, [this] {
             QString t = QStringLiteral("Honorários: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(fpmAtendimento("VALORTOTAL").toDouble(), 'f', 2);
             if (SubDetMatMed)
                 t += QStringLiteral("     Mat/Med: ") +
                      QLocale(QLocale::Portuguese, QLocale::Brazil).toString(fpmAtendimento("TOTALMATMED").toDouble(), 'f', 2);
             return t;
         }).font = n;
    fpmRodape(r, L, QStringLiteral("TFicha_CPSPelvora"));
}

TFicha_CPSPelvora::~TFicha_CPSPelvora() = default;

report::Document TFicha_CPSPelvora::Documento()
{
    fpmFixaPaciente();
    AjustaPapel(*m_relatorio, QStringLiteral("A4"));
    const int cps = fpmAtendimento("CODIGOCPS").toInt();
    for (db::Query* q : {m_servicos, m_matmed}) {
        q->close();
        q->setParam(QStringLiteral("CODIGOCPS"), cps);
        q->open();
    }
    report::Document doc = m_relatorio->layout();
    m_servicos->close();
    m_matmed->close();
    return doc;
}

// ---------------------------------------------------------------- physician's report

TFichaRelatorioMedico::TFichaRelatorioMedico(bool a5, const QString& nomeForm, QObject* parent, const QString& titulo)
    : QObject(parent), m_relatorio(std::make_unique<Report>()), m_a5(a5)
{
    setObjectName(nomeForm);
    Report& r = *m_relatorio;
    r.title = titulo;
    r.setPage(a5 ? Paper::A5 : Paper::A4, Orientation::Portrait, a5 ? Margins{8, 8, 8, 8} : Margins{15, 12, 15, 12});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), a5 ? 7.5 : 9);
    const Font n(QStringLiteral("Arial"), a5 ? 7.5 : 9, true);
    fpmCabecalho(r.addBand(BandType::PageHeader, 19), L, titulo, a5 ? 12 : 14);

    Band& topo = r.addBand(BandType::Title, 18);
    const double meio = L / 2;
    const auto linha = [&topo, f](double x, double y, double w, std::function<QString()> texto) {
        topo.addExpression(x, y, w, 4.5, std::move(texto)).font = f;
    };
    linha(0, 1, meio, [] {
        return QStringLiteral("Atendimento: ") + fpmAtendimento("CODIGOCPS") + QStringLiteral("   Data: ") + fpmAtendimento("A_DATAFAT", "dd/MM/yyyy");
    });
    linha(meio, 1, meio, [] { return QStringLiteral("Convênio: ") + fpmConvenio(); });
    linha(0, 6, meio, [] { return QStringLiteral("Paciente: ") + fpmPaciente("A_NOME"); });
    linha(meio, 6, meio, [] {
        const QDate nasc = QDate::fromString(fpmPaciente("NASC", "yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd"));
        const QDate ref = QDate::fromString(fpmAtendimento("A_DATAFAT", "yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd"));
        return QStringLiteral("Nasc: ") + fpmPaciente("NASC", "dd/MM/yyyy") +
               (nasc.isValid() ? QStringLiteral("   Idade: ") + core::IdadeAbreviada(nasc, ref.isValid() ? ref : QDate::currentDate()) : QString());
    });
    linha(0, 11, L, [] { return QStringLiteral("CID: ") + fpmAtendimento("A_CID"); });
    topo.addShape(0, 16, L, 0.3, ShapeType::HorizontalLine);

    // One section per text of the attendance, left out when the text is empty.
    Band* anterior = nullptr;
    const struct {
        const char* titulo;
        const char* campo;
    } secoes[] = {{"Queixa / História", "ATENDIMENTO"}, {"Exame Físico", "EXAME"}, {"Resultados de Exames", "RESULTADO"},
                  {"Diagnóstico", "DIAGNOSTICO"},       {"Conduta / Tratamento", "TRATAMENTO"}};
    for (const auto& s : secoes) {
        Band& b = anterior ? anterior->addChild(12) : r.addBand(BandType::Detail, 12);
        b.autoStretch = true;
        const char* campo = s.campo;
        // An empty section takes no room; the sections after it still print.
        b.beforePrint = [campo](Band& banda) {
            const bool tem = !text::plainTextOf(fpmAtendimento(campo)).trimmed().isEmpty();
            banda.height = tem ? 12 : 0;
            for (const auto& it : banda.items()) it->visible = tem;
            return true;
        };
        b.addLabel(0, 1, L, 5, QString::fromUtf8(s.titulo), n);
        b.addRichText(0, 6, L, 5, [campo] { return fpmHtml(fpmAtendimento(campo)); });
        anterior = &b;
    }

    Band& assinatura = r.addBand(BandType::Summary, 24);
    const double w = a5 ? 80 : 90;
    assinatura.addShape((L - w) / 2, 14, w, 0.3, ShapeType::HorizontalLine);
    assinatura.addExpression((L - w) / 2, 15, w, 4, [] { return fpmMedico(fpmAtendimento("MEDRESP"), "A_NOME"); }).setFont(n).setAlign(Align::Center);
    assinatura.addExpression((L - w) / 2, 19, w, 4, [] { return fpmConselho(fpmAtendimento("MEDRESP")); }).setFont(f).setAlign(Align::Center);
    fpmRodape(r, L, nomeForm);
}

TFichaRelatorioMedico::~TFichaRelatorioMedico() = default;

report::Document TFichaRelatorioMedico::Documento()
{
    fpmFixaPaciente();
    AjustaPapel(*m_relatorio, m_a5 ? QStringLiteral("A5") : QStringLiteral("A4"));
    report::Document doc = m_relatorio->layout();
    doc.copies = Copias;
    return doc;
}

// ---------------------------------------------------------------- all the patient's attendances

TFicha_CPSMed3::TFicha_CPSMed3(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("TFicha_CPSMed3")); }

TFicha_CPSMed3::~TFicha_CPSMed3() = default;

report::Document TFicha_CPSMed3::Documento()
{
    fpmFixaPaciente();
    qrmExCompl.clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT C.CODIGOCPS, C.A_DATAFAT, C.A_CID, C.ATENDIMENTO, C.EXAME, C.DIAGNOSTICO, C.TRATAMENTO, M.A_NOME"),
                         QStringLiteral("FROM CPS1 C LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP)"),
                         QStringLiteral("WHERE C.CODIGOPAC = :CODIGOPAC ORDER BY C.A_DATAFAT DESC, C.CODIGOCPS DESC")});
    q.setParam(QStringLiteral("CODIGOPAC"), fpmAtendimento("CODIGOPAC").toInt());
    q.open();
    const struct {
        const char* titulo;
        const char* campo;
    } textos[] = {{"Queixa / História: ", "ATENDIMENTO"}, {"Exame Físico: ", "EXAME"}, {"Diagnóstico: ", "DIAGNOSTICO"},
                  {"Conduta / Tratamento: ", "TRATAMENTO"}};
    for (; !q.eof(); q.next()) {
        qrmExCompl += QStringLiteral("Atendimento: ") + fpmColuna(&q, "CODIGOCPS", nullptr) + QStringLiteral("   Data: ") +
                      fpmColuna(&q, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("   Profissional: ") + fpmColuna(&q, "A_NOME", nullptr) +
                      QStringLiteral("   CID: ") + fpmColuna(&q, "A_CID", nullptr) + u'\n';
        for (const auto& t : textos) {
            const QString v = text::plainTextOf(fpmColuna(&q, t.campo, nullptr)).trimmed();
            if (!v.isEmpty()) qrmExCompl += QString::fromUtf8(t.titulo) + v + u'\n';
        }
        qrmExCompl += u'\n';
    }
    Report r;
    r.title = QStringLiteral("Ficha de Todos os Atendimentos");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 12, 15, 12});
    AjustaPapel(r, QStringLiteral("A4"));
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    fpmCabecalho(r.addBand(BandType::PageHeader, 19), L, QStringLiteral("Ficha de Todos os Atendimentos"));
    Band& topo = r.addBand(BandType::Title, 7);
    topo.addLabel(0, 1, L, 5, QStringLiteral("Paciente: ") + fpmPaciente("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    Band& corpo = r.addBand(BandType::Detail, 8);
    corpo.autoStretch = true;
    corpo.addMemo(0, 1, L, 6, qrmExCompl).font = f;
    fpmRodape(r, L, QStringLiteral("TFicha_CPSMed3"));
    return r.layout();
}

// ---------------------------------------------------------------- AIH request report

TFichaLaudoAIH::TFichaLaudoAIH(Modelo modelo, const QString& nomeForm, QObject* parent) : QObject(parent), m_modelo(modelo), m_nome(nomeForm)
{
    setObjectName(nomeForm);
}

TFichaLaudoAIH::~TFichaLaudoAIH() = default;

report::Document TFichaLaudoAIH::Documento()
{
    fpmFixaPaciente();
    Report r;
    r.title = QStringLiteral("Laudo para Emissão de AIH");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    AjustaPapel(r, QStringLiteral("A4"));
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 7, true);
    fpmCabecalho(r.addBand(BandType::PageHeader, 19), L, QStringLiteral("LAUDO PARA EMISSÃO DE AIH"), 13);

    Band& corpo = r.addBand(BandType::Title, 10);
    double y = 1;
    // A titled block of boxes, each with its caption above its value.
    const auto bloco = [&](const QString& titulo, const std::vector<std::vector<std::pair<QString, QString>>>& linhas) {
        corpo.addShape(0, y, L, 4.5, ShapeType::Rectangle).background = QColor(Qt::darkGray);
        corpo.addLabel(1, y + 0.3, L - 2, 4, titulo, Font(QStringLiteral("Arial"), 8, true)).setColor(QColor(Qt::white));
        y += 5;
        for (const auto& caixas : linhas) {
            double x = 0;
            double total = 0;
            for (const auto& c : caixas) total += std::max<qsizetype>(c.first.size(), 10);
            for (const auto& [rotulo, valor] : caixas) {
                const double w = L * std::max<qsizetype>(rotulo.size(), 10) / total;
                corpo.addShape(x, y, w, 9, ShapeType::Rectangle);
                corpo.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, n);
                corpo.addLabel(x + 1, y + 4.5, w - 2, 4, valor, f);
                x += w;
            }
            y += 9;
        }
        y += 2;
    };
    // A box with a text of several lines.
    const auto memo = [&](const QString& rotulo, const QString& valor, double h) {
        corpo.addShape(0, y, L, h, ShapeType::Rectangle);
        corpo.addLabel(1, y + 0.5, L - 2, 3.5, rotulo, n);
        corpo.addMemo(1, y + 4.5, L - 2, h - 5, valor).font = f;
        y += h;
    };

    db::Query* e = DadosEmpresa()->Empresas;
    bloco(QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE"),
          {{{QStringLiteral("NOME DO ESTABELECIMENTO SOLICITANTE"), fpmCampo(e, "RAZAOSOCIAL")}, {QStringLiteral("CNES"), fpmCampo(e, "CNES")}}});
    const QString endereco = fpmPaciente("ENDERECO") + (fpmPaciente("NUMERO").isEmpty() ? QString() : QStringLiteral(", ") + fpmPaciente("NUMERO")) +
                             (fpmPaciente("BAIRRO").isEmpty() ? QString() : QStringLiteral(" - ") + fpmPaciente("BAIRRO"));
    bloco(QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"),
          {{{QStringLiteral("NOME DO PACIENTE"), fpmPaciente("A_NOME")}, {QStringLiteral("Nº DO PRONTUÁRIO"), fpmAtendimento("CODIGOPAC")}},
           {{QStringLiteral("CARTÃO NACIONAL DE SAÚDE (CNS)"), fpmPaciente("CARTAO")},
            {QStringLiteral("DATA DE NASC."), fpmPaciente("NASC", "dd/MM/yyyy")},
            {QStringLiteral("SEXO"), fpmPaciente("SEXO")}},
           {{QStringLiteral("NOME DA MÃE OU RESPONSÁVEL"), fpmPaciente("MAE")}, {QStringLiteral("TELEFONE DE CONTATO"), fpmPaciente("TELEFONE")}},
           {{QStringLiteral("ENDEREÇO (RUA, Nº, BAIRRO)"), endereco}},
           {{QStringLiteral("MUNICÍPIO DE RESIDÊNCIA"), fpmPaciente("CIDADE")}, {QStringLiteral("UF"), fpmPaciente("UF")},
            {QStringLiteral("CEP"), fpmPaciente("CEP")}}});

    corpo.addShape(0, y, L, 4.5, ShapeType::Rectangle).background = QColor(Qt::darkGray);
    corpo.addLabel(1, y + 0.3, L - 2, 4, QStringLiteral("JUSTIFICATIVA DA INTERNAÇÃO"), Font(QStringLiteral("Arial"), 8, true)).setColor(QColor(Qt::white));
    y += 5;
    const bool generico = m_modelo == Modelo::Generico;
    memo(QStringLiteral("PRINCIPAIS SINAIS E SINTOMAS CLÍNICOS"), generico ? QRMemo1 : fpmTexto("ATENDIMENTO"), 24);
    memo(QStringLiteral("CONDIÇÕES QUE JUSTIFICAM A INTERNAÇÃO"), generico ? QRMemo2 : fpmTexto("EXAME"), 20);
    memo(QStringLiteral("PRINCIPAIS RESULTADOS DE PROVAS DIAGNÓSTICAS"), generico ? w_Memo1 : fpmTexto("RESULTADO"), 20);
    y += 2;
    const bool daAdmissao = admissao == QLatin1String("S");
    std::vector<std::pair<QString, QString>> diagnostico{{QStringLiteral("DIAGNÓSTICO INICIAL"), fpmTexto("DIAGNOSTICO").left(80)},
                                                         {QStringLiteral("CID 10 PRINCIPAL"), daAdmissao && !CidAdmissao.trimmed().isEmpty()
                                                                                                      ? CidAdmissao.trimmed()
                                                                                                      : fpmAtendimento("A_CID")}};
    // The state layout shows the secondary diagnosis.
    if (m_modelo == Modelo::Estadual) diagnostico.push_back({QStringLiteral("CID 10 SECUNDÁRIO"), fpmAtendimento("CID1")});
    bloco(QStringLiteral("DIAGNÓSTICO"), {diagnostico});

    const QString principal = fpmAtendimento("PRINCIPAL");
    // From an admission note the opener looked the procedure up; the generic model always shows its captions.
    QString procedimento = MostraCampo ? fpmServico(principal) : Procedimento;
    QString codigo = MostraCampo ? principal : w_CodAMB10;
    if (generico || daAdmissao) {
        procedimento = generico || MostraCampo ? Procedimento.trimmed() : QString();
        codigo = generico || MostraCampo ? w_CodAMB10.trimmed() : QString();
    }
    bloco(QStringLiteral("PROCEDIMENTO SOLICITADO"),
          {{{QStringLiteral("DESCRIÇÃO DO PROCEDIMENTO SOLICITADO"), procedimento},
            {QStringLiteral("CÓDIGO DO PROCEDIMENTO"), codigo}}});

    const QString medico = m_modelo == Modelo::Estadual ? x_Medico : fpmAtendimento("MEDRESP");
    std::vector<std::pair<QString, QString>> solicitante{{QStringLiteral("NOME DO PROFISSIONAL SOLICITANTE"), fpmMedico(medico, "A_NOME")}};
    if (m_modelo == Modelo::Goias)
        solicitante.push_back({QStringLiteral("CONSELHO / UF"), fpmAtendimento("SOLCREMEB") + QStringLiteral(" / ") + fpmAtendimento("UFCREMEBSOL")});
    else
        solicitante.push_back({QStringLiteral("DOCUMENTO"), fpmConselho(medico)});
    solicitante.push_back({QStringLiteral("DATA DA SOLICITAÇÃO"), MostraDatas ? fpmAtendimento("A_DATAFAT", "dd/MM/yyyy") : QString()});
    solicitante.push_back({QStringLiteral("HORA"), MostraDatas ? fpmAtendimento("A_HORA", "hh:mm") : QString()});
    bloco(QStringLiteral("SOLICITAÇÃO"), {solicitante});
    corpo.addShape(L / 2 - 45, y + 14, 90, 0.3, ShapeType::HorizontalLine);
    corpo.addLabel(L / 2 - 45, y + 15, 90, 4, QStringLiteral("ASSINATURA E CARIMBO (Nº DO REGISTRO DO CONSELHO)"), n).align = Align::Center;
    corpo.height = y + 20;

    fpmRodape(r, L, m_nome);
    return r.layout();
}
