/*
 * Builds and prints the individual fee guide: a base class lays out one landscape report and
 * computes its boxes and lines, and a subclass supplies the fee items of an admission. The
 * constructor fixes the layout once, with boxes and cells as callbacks that read the data sets and
 * members at print time. For an admission, Prepara sets the item query and Acomodacao opens the
 * accommodation query; Documento then loads the insurer's rules, opens the items and runs the
 * layout. Callbacks share the current item row, the insurer record, the lookup caches and the
 * running totals.
 */
#include "billing_reports/GuiaHonorarioIndividual.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

#include "billing_reports/Impressos.h"
#include "billing_reports/OpcoesConta.h"
#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

// The consultation codes, whose line may name the specialty or take the
// insurer's emergency code.
bool honorarioIndConsulta(const QString& codigo, bool outrasConsultas)
{
    // Codes are compared as whole text, leading zeros included: "00010014" matches, while "10014"
    // does not.
    static const QStringList consultas{QStringLiteral("00010014"), QStringLiteral("10101012"), QStringLiteral("10101020"),
                                       QStringLiteral("10101039")};
    // These two count as consultations just when the caller passes true, which descricaoLinha does
    // for admissions. codigoLinha passes false, so they do not take the emergency code.
    static const QStringList outras{QStringLiteral("00020010"), QStringLiteral("10102019")};
    return consultas.contains(codigo) || (outrasConsultas && outras.contains(codigo));
}

// Team members' fees: the line shows the assisted procedure (the item's
// alternative code).
bool honorarioIndEquipe(const QString& codigo)
{
    // An exact list, used for admissions. The attendance's guide tests the prefix "1712" instead,
    // so a code such as "17100010" is a team fee here but not there.
    static const QStringList codigos{QStringLiteral("17120041"), QStringLiteral("17120042"), QStringLiteral("17120043"),
                                     QStringLiteral("17120044"), QStringLiteral("17120045"), QStringLiteral("17120046"),
                                     QStringLiteral("17120047"), QStringLiteral("17120048"), QStringLiteral("17120049"),
                                     QStringLiteral("17120012"), QStringLiteral("17120020"), QStringLiteral("17120030"),
                                     QStringLiteral("17120039"), QStringLiteral("17100010"), QStringLiteral("17100020"),
                                     QStringLiteral("17100030")};
    return codigos.contains(codigo);
}

// Names the accommodation for box 16. A code other than these three gives an empty text, and so an
// empty box.
QString honorarioIndAcomodacao(const QString& tipoGuia)
{
    if (tipoGuia == QLatin1String("1")) return QStringLiteral("Enfermaria");
    if (tipoGuia == QLatin1String("2")) return QStringLiteral("Apartamento");
    if (tipoGuia == QLatin1String("+")) return QStringLiteral("UTI");
    return QString();
}

// Runs a lookup with a single parameter and returns the first column of the first row, trimmed. No
// row gives an empty text, the same result as a blank column, so callers cannot tell the two
// apart.
QString honorarioIndUmValor(const QString& sql, const char* parametro, const QVariant& valor)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{sql});
    q.setParam(QLatin1String(parametro), valor);
    q.open();
    const QString v = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    q.close();
    return v;
}

}  // namespace

// The three steps of the body depend on their order: monta() prints the object name in the footer
// and hands m_itens to the report, so both must be set before it runs. It also takes the CPS1
// pointer from DadosAtendimento(), which therefore has to exist before a guide is constructed.
TFichaHonorarioTiss::TFichaHonorarioTiss(bool ambulatorio, QObject* parent)
    : QObject(parent), m_ambulatorio(ambulatorio), m_relatorio(std::make_unique<report::Report>())
{
    setObjectName(ambulatorio ? QStringLiteral("TFicha_TISS_HonoIndividual") : QStringLiteral("TFicha_TISS_HonoIndividualInt"));
    m_itens = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    monta();
}

// Defined here rather than in the header because unique_ptr needs the complete report::Report to
// destroy it, and the header only forward-declares that type.
TFichaHonorarioTiss::~TFichaHonorarioTiss() = default;

TFicha_TISS_HonoIndividualInt::TFicha_TISS_HonoIndividualInt(QObject* parent) : TFichaHonorarioTiss(false, parent)
{
    TSGBD* s = SGBD();
    // Inter3 is a second name for the base's query, not another one: whatever Prepara does to it
    // changes the rows the report prints.
    Inter3 = m_itens;
    Inter2 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter2->setSql(QStringList{QStringLiteral("select tipoguia from inter2"),
                               QStringLiteral("where (codigoint =:CPS) and (tratamento =:TRATAMENTO)")});
    // Set after the base constructor has already built the layout. This works because the callback
    // of box 16 reads m_acomodacao when it prints, not when it is created.
    m_acomodacao = Inter2;
}

TFicha_TISS_HonoIndividualInt::~TFicha_TISS_HonoIndividualInt() = default;

// Leaves the query closed with its new text and parameters; Documento opens it. The column aliases
// matter as much as the columns, since the shared line callbacks look fields up by names such as
// DATA, HORASAIDA and ESPECIALIDADE.
void TFicha_TISS_HonoIndividualInt::Prepara(int atendimento, const QList<int>& tratamentos, int profissional, const QString& condicaoCobranca)
{
    Inter3->close();
    // The PROFISSIONAL parameter is set just for some calls. Clearing first keeps a value from an
    // earlier call away from a statement that has no such marker, and it must come before
    // listaChaves, which is handed this query.
    Inter3->clearParams();
    QStringList sql{
        QStringLiteral("SELECT Servicos.A_NOME, Servicos.A_NOME AS A_NOME1, Servicos.A_TIPO, INTER3.CODIGOSERV, INTER3.A_CODMOE, "
                       "INTER3.QUANTIDADE, INTER3.VALOR, INTER3.A_DATA AS DATA, INTER3.A_HORA AS HORA, INTER3.DATAFIM AS DATASAIDA, "
                       "INTER3.HORAFINAL AS HORASAIDA, INTER3.INTER3NO AS INDICE, INTER3.DHE, INTER3.CODIGOINT, INTER3.CODIGOAMB, "
                       "INTER3.CODIGOAMB1, INTER3.LIQUIDO, '0' AS VIA, INTER3.CODESP AS ESPECIALIDADE, INTER3.A_MEDICOS, INTER3.SENHA, "
                       "INTER3.GRAUPARTICIPACAO, Tiss118.DESCRICAO AS NOME_TECNICA"),
        QStringLiteral("FROM INTER3 INTER3"),
        QStringLiteral("LEFT OUTER JOIN SERVICOS Servicos ON  (INTER3.CODIGOSERV = Servicos.CODIGOSERV)"),
        QStringLiteral("LEFT OUTER JOIN TISS118 Tiss118 ON ( Tiss118.CODIGO = INTER3.TECNICA )"),
        QStringLiteral("WHERE Inter3.codigoint=:ATENDIMENTO and inter3.tratamento in ") +
            conta::listaChaves(*Inter3, tratamentos, QStringLiteral("T")),
        condicaoCobranca,
        // One guide per professional, its lines in the order they were posted.
        QStringLiteral("ORDER BY INTER3.A_MEDICOS, INTER3.INTER3NO"),
        QStringLiteral("ASC")};
    if (profissional != 0) {
        // Index 4 is the WHERE line, counting from 0 at the SELECT. Adding or removing a list
        // entry above it would attach this filter to another clause. condicaoCobranca follows as
        // entry 5, so its text has to continue the WHERE clause.
        sql[4] += QStringLiteral(" AND Inter3.A_MEDICOS = :PROFISSIONAL");
        Inter3->setParam(QStringLiteral("PROFISSIONAL"), profissional);
    }
    Inter3->setParam(QStringLiteral("ATENDIMENTO"), atendimento);
    Inter3->setSql(sql);
    impresso::fixaPaciente();
}

// Reopens the query at once, unlike Prepara, so the row is ready when box 16 prints. It is
// independent of the item query: a guide covering several treatments still shows the accommodation
// of the one given here.
void TFicha_TISS_HonoIndividualInt::Acomodacao(int atendimento, int tratamento)
{
    Inter2->close();
    Inter2->setParam(QStringLiteral("CPS"), atendimento);
    Inter2->setParam(QStringLiteral("TRATAMENTO"), tratamento);
    Inter2->open();
}

// Loads what the callbacks need before the layout runs them. The insurer comes from the CONVENIO
// of the current CPS1 row, so the attendance must be positioned first.
report::Document TFichaHonorarioTiss::Documento()
{
    m_convenio = codtiss::leConvenio(campo(DadosAtendimento()->CPS1, "CONVENIO").toInt());
    m_lancaAux = LeParametro(QStringLiteral("LancaAux&PortAMBEMG")) == QLatin1String("S");
    // Items that are already open are used as they stand, without reading them again. Prepara
    // closes the query, so a new selection is always fetched here.
    if (!m_itens->active()) m_itens->open();
    return m_relatorio->layout();
}

// The header boxes ask for the same professional many times, so each one is read from MEDICOS once
// and kept. The returned reference points into the map: it survives later insertions but not the
// clear at the start of a print.
const TFichaHonorarioTiss::Profissional& TFichaHonorarioTiss::profissional(int codigo)
{
    if (const auto it = m_profissionais.find(codigo); it != m_profissionais.end()) return it->second;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB, TIPOCONSELHO, A_CPF, UFCREMEB, UNIMED, ESPECIAL FROM MEDICOS"),
                         QStringLiteral("WHERE A_MEDICOS = :MEDICO")});
    q.setParam(QStringLiteral("MEDICO"), codigo);
    q.open();
    Profissional p{campo(&q, "A_NOME"), campo(&q, "TIPOCONSELHO"), campo(&q, "A_CREMEB"), campo(&q, "UFCREMEB"),
                   campo(&q, "A_CPF"),  campo(&q, "UNIMED"),       campo(&q, "ESPECIAL")};
    q.close();
    return m_profissionais[codigo] = p;
}

// Describes a degree of participation, or returns an empty text when there is none. The cache is
// keyed by the text while the query uses the number, so "7" and "07" search for the same degree
// but are cached apart.
QString TFichaHonorarioTiss::grau(const QString& codigo)
{
    // TISS119 keys the degrees by number; a degree that is not one has no description.
    bool ok = false;
    const int n = codigo.toInt(&ok);
    if (!ok) return QString();
    if (const auto it = m_graus.find(codigo); it != m_graus.end()) return it->second;
    return m_graus[codigo] = honorarioIndUmValor(QStringLiteral("SELECT DESCRICAO FROM TISS119 WHERE CODIGO = :CODIGO"), "CODIGO", n);
}

// Chooses the code printed in column 27. The cases are tried in order: the assisted procedure for
// team fees, then the insurer's emergency code for consultations, then the item's own code.
QString TFichaHonorarioTiss::codigoLinha()
{
    const QString codigo = campo(m_itens, "CODIGOAMB");
    const QString alternativo = campo(m_itens, "CODIGOAMB1");
    // All three conditions are needed. A "1712" line without an alternative code, or with
    // m_lancaAux off, falls through to the rules below and shows its own code.
    if (m_ambulatorio) {
        // An assistant's or anaesthetist's line of the attendance shows the
        // assisted procedure when the company bills it so.
        if (codigo.startsWith(QLatin1String("1712")) && !alternativo.isEmpty() && m_lancaAux) return codtiss::mascara(alternativo);
    } else if (honorarioIndEquipe(codigo)) {
        return codtiss::codigoFaturado(alternativo);
    }
    const QString emergencia = m_convenio.codEmerg;
    // For example, "10101012" under CODIGOPLA "2" prints the insurer's emergency code. The same
    // item under another plan code, or with a blank codEmerg, keeps its own code.
    if (honorarioIndConsulta(codigo, false) && campo(DadosAtendimento()->CPS1, "CODIGOPLA") == QLatin1String("2") &&
        !emergencia.trimmed().isEmpty())
        return codtiss::mascara(emergencia);
    return codtiss::codigoFaturado(codigo);
}

// Builds the text of column 28 from the service name plus optional parts in brackets. A
// consultation named "Consulta" with specialty "Cardiologia" and SENHA "123" gives "Consulta
// (Cardiologia) (123)"; an empty part is left out along with its brackets.
QString TFichaHonorarioTiss::descricaoLinha()
{
    QString d = campo(m_itens, "A_NOME1");
    if (m_convenio.especialidade && honorarioIndConsulta(campo(m_itens, "CODIGOAMB"), !m_ambulatorio)) {
        // The specialty charged on the line, else the professional's.
        QString esp = campo(m_itens, "ESPECIALIDADE");
        if (esp.isEmpty()) esp = profissional(campo(m_itens, "A_MEDICOS").toInt()).especialidade;
        if (!esp.isEmpty()) {
            auto it = m_especialidades.find(esp);
            // An empty lookup result is cached too, so a specialty code without a name is queried
            // once and then adds nothing to the lines.
            if (it == m_especialidades.end())
                it = m_especialidades
                         .emplace(esp, honorarioIndUmValor(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :CODESP"), "CODESP", esp))
                         .first;
            if (!it->second.isEmpty()) d += QStringLiteral(" (") + it->second + QLatin1Char(')');
        }
    }
    if (const QString senha = campo(m_itens, "SENHA"); !senha.isEmpty()) d += QStringLiteral(" (") + senha + QLatin1Char(')');
    return d;
}

// Picks the number for box 2. An attendance uses its own guide number even when that is empty; an
// admission goes through the insurer's rule and then the fallbacks.
QString TFichaHonorarioTiss::numeroGuia()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    const QString guia = campo(cps, "A_GUIA");
    if (m_ambulatorio) return guia;
    if (m_convenio.tipo == 3) {
        // The cooperative's number: its code for the hospital and the guide in 8 digits.
        bool inteiro = false;
        const qint64 n = guia.toLongLong(&inteiro);
        // With codCred "55" and guide "1234" the result is "5500001234". A guide that is not a
        // whole number, the empty one included, is returned unchanged, and insurers of this type
        // never reach the fallbacks below.
        return inteiro ? m_convenio.codCred + core::PreencheZerosInteiro(n, 8) : guia;
    }
    // The authorisation wins over the guide number, and the attendance's own code is the last
    // resort, so the box is filled even when neither was entered.
    if (const QString autoriza = campo(cps, "AUTORIZA"); !autoriza.isEmpty()) return autoriza;
    return guia.isEmpty() ? campo(cps, "CODIGOCPS") : guia;
}

// Runs once, from the constructor. Texts passed to addLabel are fixed here, while the callbacks
// are evaluated during each print, so anything that depends on the attendance, insurer or item
// belongs in a callback.
void TFichaHonorarioTiss::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("GUIA DE HONORÁRIO INDIVIDUAL");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    // A4 landscape is 297 mm wide; less the two 8 mm margins that leaves 281, which is where the
    // last item column ends (260 + 21). Changing the margins means adjusting the column table as
    // well.
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 6);
    const Font valor(QStringLiteral("Arial"), 8);
    const Font secao(QStringLiteral("Arial"), 8, true);
    db::Query* cps = DadosAtendimento()->CPS1;

    // A numbered box: its caption above, its value beneath, framed.
    const auto caixa = [&](Band& b, double x, double y, double w, const QString& legenda, std::function<QString()> f) {
        // The frame is 1 narrower than the width given, which leaves a gap between neighbours: a
        // box at 0 with width 40 ends at 39 and the next starts at 40.
        b.addShape(x, y, w - 1, 8, ShapeType::Rectangle);
        b.addLabel(x + 0.5, y + 0.3, w - 2, 3, legenda, rotulo);
        b.addExpression(x + 0.5, y + 3.5, w - 2, 4, std::move(f)).font = valor;
    };

    r.setDataSet(m_itens);
    Band& cab = r.addBand(BandType::PageHeader, 77);
    Item& titulo = cab.addLabel(0, 0, L, 7, r.title, Font(QStringLiteral("Arial"), 12, true));
    titulo.align = Align::Center;
    caixa(cab, L - 60, 0, 60, QStringLiteral("2- Nº"), [this] { return numeroGuia(); });
    caixa(cab, 0, 9, 40, QStringLiteral("1- Registro ANS"), [this] { return m_convenio.ans; });
    caixa(cab, 40, 9, 80, QStringLiteral("3-Nº Guia de Solicitação / Senha"), [this, cps] {
        // For an admission the order is the reverse of box 2. With guide 55 and authorisation 99,
        // and an insurer not of type 3, box 2 shows 99 and this one 55; if just one of them
        // exists, both boxes show it.
        if (m_ambulatorio) return campo(cps, "AUTORIZA");
        const QString guia = campo(cps, "A_GUIA");
        return guia.isEmpty() ? campo(cps, "AUTORIZA") : guia;
    });
    // The attendance's guide names the insurer.
    if (m_ambulatorio)
        caixa(cab, 170, 9, L - 170, QStringLiteral("Nome do Convênio"),
              [] { return campo(DadosConvenios()->Convenio, "A_NOME"); });
    caixa(cab, 120, 9, 50, QStringLiteral("4 -Data de Emissão da Guia"), [cps] { return impresso::data(cps, "A_DATA", "dd/MM/yyyy"); });

    cab.addLabel(0, 18, L, 3.5, QStringLiteral("Dados do beneficiário"), secao);
    caixa(cab, 0, 22, 45, QStringLiteral("5 -Número da Carteira"), [cps] { return campo(cps, "MATRICULA"); });
    caixa(cab, 45, 22, 55, QStringLiteral("6 -Plano"), [cps] {
        // An empty plan skips the query. The description is not cached, so it is looked up each
        // time the page header prints.
        const QString plano = campo(cps, "PLANO");
        return plano.isEmpty() ? QString()
                               : honorarioIndUmValor(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CODIGO = :PLANO"), "PLANO", plano.toInt());
    });
    caixa(cab, 100, 22, 35, QStringLiteral("7 -Validade da Carteira"), [cps] { return impresso::data(cps, "A_VALIDADE", "dd/MM/yyyy"); });
    caixa(cab, 135, 22, 96, QStringLiteral("8 -Nome"), [] { return campo(DadosPacientes()->Paciente, "A_NOME"); });
    caixa(cab, 231, 22, L - 231, QStringLiteral("9 -Nº do Cartão Nacional de Saúde"), [] { return campo(DadosPacientes()->Paciente, "CARTAO"); });

    cab.addLabel(0, 31, L, 3.5, QStringLiteral("Dados do Contratado (onde foi executado o procedimento)"), secao);
    // The attendance's opener writes boxes 10 to 12 with the company that was
    // current before it chose the insurer's.
    caixa(cab, 0, 35, 60, QStringLiteral("10 -Código na Operadora / CNPJ / CPF"), [this] {
        if (m_ambulatorio) return m_cnpj2;
        // An insurer that has no code for the hospital gets the company's CNPJ instead. Box 13
        // applies the same rule for an attendance.
        return m_convenio.codCredNulo ? campo(DadosEmpresa()->Empresas, "CNPJ") : m_convenio.codCred;
    });
    caixa(cab, 60, 35, 170, QStringLiteral("11 -Nome do Contratado"),
          [this] { return m_ambulatorio ? m_razaoSocial : campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); });
    caixa(cab, 230, 35, L - 230, QStringLiteral("12 - Código CNES"),
          [this] { return m_ambulatorio ? m_cnes : campo(DadosEmpresa()->Empresas, "CNES"); });

    cab.addLabel(0, 44, L, 3.5, QStringLiteral("Dados do Contratado Executante"), secao);
    // The executant is the professional of the page's first line.
    const auto prof = [this]() -> const Profissional& { return profissional(campo(m_itens, "A_MEDICOS").toInt()); };
    caixa(cab, 0, 48, 60, QStringLiteral("13 - Código na Operadora / CNPJ / CPF"), [this, prof] {
        // The attendance's executing contractor is the insurer's company.
        if (m_ambulatorio) return m_convenio.codCredNulo ? campo(DadosEmpresa()->Empresas, "CNPJ") : m_convenio.codCred;
        const Profissional& p = prof();
        // The professional's cooperative code is used just for insurers of type 3, and a
        // professional without one is identified by CPF there as well.
        return m_convenio.tipo == 3 && !p.unimed.isEmpty() ? p.unimed : p.cpf;
    });
    caixa(cab, 60, 48, 120, QStringLiteral("14 - Nome do Contratado Executante"),
          [this, prof] { return m_ambulatorio ? campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL") : prof().nome; });
    caixa(cab, 180, 48, 40, QStringLiteral("15- Código CNES"), [] { return campo(DadosEmpresa()->Empresas, "CNES"); });
    caixa(cab, 220, 48, L - 220, QStringLiteral("16 -Tipo de Acomodação Autorizada"),
          [this] { return m_ambulatorio ? QString() : honorarioIndAcomodacao(campo(m_acomodacao, "TIPOGUIA")); });
    caixa(cab, 0, 57, 50, QStringLiteral("17 -Grau Part."), [this] {
        // Read from the row that is current when the header prints, so it describes the first line
        // of the page even if later lines carry another degree. A code without a description is
        // shown alone.
        const QString g = campo(m_itens, "GRAUPARTICIPACAO");
        const QString d = grau(g);
        return d.isEmpty() ? g : g + QStringLiteral(" - ") + d;
    });
    caixa(cab, 50, 57, 100, QStringLiteral("18 -Nome do Profissional Executante"), [prof] { return prof().nome; });
    caixa(cab, 150, 57, 30, QStringLiteral("19 -Conselho Profissional"), [prof] { return prof().conselho; });
    caixa(cab, 180, 57, 40, QStringLiteral("20 - Numero no  Conselho "), [prof] { return prof().numero; });
    caixa(cab, 220, 57, 15, QStringLiteral("21 - UF"), [prof] { return prof().uf; });
    caixa(cab, 235, 57, L - 235, QStringLiteral("22 - Número do CPF"), [prof] { return prof().cpf; });

    cab.addLabel(0, 67, L, 3.5, QStringLiteral("Procedimento e Exames realizados"), secao);
    struct Coluna {
        double x, w;
        const char* legenda;
        bool direita;
    };
    // Each entry gives left edge, width, caption and right alignment. The position in the table is
    // the number passed to celula below, so inserting a column means renumbering the cells after
    // it.
    static const Coluna col[] = {{0, 17, "23-Data", false},           {17, 12, "24-Inicio", false},
                                 {29, 12, "25-Final", false},          {41, 12, "26-Tabela", false},
                                 {53, 22, "27-Codigo", false},         {75, 102, "28-Descrição do Procedimento", false},
                                 {177, 12, "29-Qtde", true},           {191, 8, "30-Via", false},
                                 {199, 24, "31-Tec.", false},          {223, 16, "32-Red./Acresc.", false},
                                 {239, 21, "33-Valor Unitário R$", true}, {260, 21, "34-Valor Total R$", true}};
    for (const Coluna& c : col) {
        Item& i = cab.addLabel(c.x, 72, c.w - 0.5, 3, QString::fromUtf8(c.legenda), rotulo);
        if (c.direita) i.align = Align::Right;
    }
    cab.addShape(0, 76, L, 0.2, ShapeType::HorizontalLine);

    // The insurer's logo at the left, the company's at the right (unless the
    // workstation hides it) with the attendance beneath.
    const double topo = 12;
    // Moves everything placed so far down by 12 to free a strip for the logos, and the band grows
    // from 77 to 89. Items added before this loop use coordinates without the strip; those added
    // after it use final ones, so the logos must stay below.
    for (const auto& it : cab.items()) it->rect.translate(0, topo);
    cab.height += topo;
    cab.addDbImage(0, 0, 40, 11, QStringLiteral("LOGOMARCA"), DadosConvenios()->Convenio);
    // The logo is hidden just when the setting is "1". A missing configuration file or key leaves
    // it visible.
    if (!(Arquivos::IniConfig && Arquivos::IniConfig->readString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"), QStringLiteral("0")) ==
                                     QLatin1String("1")))
        cab.addDbImage(L - 30, 0, 30, 8, QStringLiteral("LOGO"), DadosEmpresa()->Empresas);
    Item& atendimento = cab.addExpression(L - 30, 8, 30, 3.5, [cps] { return campo(cps, "CODIGOCPS"); });
    atendimento.font = rotulo;
    atendimento.align = Align::Right;

    // A new guide for each professional.
    Band& grupo = r.addGroupHeader(0, QStringLiteral("A_MEDICOS"));
    // The group breaks whenever A_MEDICOS changes, so the items must arrive sorted by it. Lines of
    // professionals 7, 7, 9, 7 would start three guides, and the last would continue the total of
    // the first.
    grupo.forceNewPage = true;

    Band& det = r.addBand(BandType::Detail, 4.5);
    // A long description takes more lines; the row grows under it.
    det.autoStretch = true;
    det.beforePrint = [this](Band&) {
        // Remembered because the footer cannot rely on the current row: it needs the professional
        // of the last line printed, whose guide the page belongs to.
        m_ultimoMedico = campo(m_itens, "A_MEDICOS").toInt();
        // Each value is rounded before it is added, so the total is a sum of whole cents: two
        // lines of 10.004 add up to 20.00, not 20.008. Lines of 100.00 and 50.00 on one page and
        // 25.00 on the next give footers of 150.00 and 175.00.
        m_total[m_ultimoMedico] += core::Arredonda(numero(m_itens, "VALOR"), 2);
        return true;
    };
    const auto celula = [&](int c, std::function<QString()> f) {
        Item& i = det.addExpression(col[c].x, 0, col[c].w - 0.5, 4, std::move(f));
        i.font = valor;
        if (col[c].direita) i.align = Align::Right;
    };
    celula(0, [this] { return impresso::data(m_itens, "DATA", "dd/MM/yyyy"); });
    celula(1, [this] { return impresso::data(m_itens, "HORA", "hh:mm"); });
    celula(2, [this] { return impresso::data(m_itens, "HORASAIDA", "hh:mm"); });
    // Each line its own table: two lines of different tables do not share one.
    celula(3, [this] { return m_tabelas.honorario(campo(m_itens, "CODIGOAMB"), m_convenio); });
    celula(4, [this] { return codigoLinha(); });
    celula(5, [this] { return descricaoLinha(); });
    celula(6, [this] { return campo(m_itens, "QUANTIDADE"); });
    celula(7, [this] { return m_ambulatorio ? campo(m_itens, "VIA") : QStringLiteral("0"); });
    celula(8, [this] { return campo(m_itens, "NOME_TECNICA"); });
    celula(9, [this] { return campo(m_itens, "DHE") == QLatin1String("S") ? QStringLiteral("30%") : QString(); });
    celula(10, [this] {
        const double q = numero(m_itens, "QUANTIDADE");
        // VALOR holds the amount of the whole line, so the unit value is derived: 90.00 for 3
        // units prints 30.00. A zero or missing quantity leaves the cell empty instead of dividing
        // by it.
        return q > 0 ? moeda(numero(m_itens, "VALOR") / q) : QString();
    });
    celula(11, [this] { return moeda(numero(m_itens, "VALOR")); });

    // Every footer shows the total of the professional's lines so far; the
    // last page of each guide, the guide's.
    Band& rod = r.addBand(BandType::PageFooter, 34);
    rod.addShape(L - 70, 0, 70, 9, ShapeType::Rectangle);
    rod.addLabel(L - 69.5, 0.3, 68, 3, QStringLiteral("35-Total Geral de Honorários"), rotulo);
    // With no line printed the key is 0, and the map creates that entry with a total of zero.
    Item& total = rod.addExpression(L - 69.5, 4, 68, 4.5, [this] { return moeda(m_total[m_ultimoMedico]); });
    total.font = Font(QStringLiteral("Arial"), 9, true);
    total.align = Align::Right;
    rod.addShape(0, 10, L, 8, ShapeType::Rectangle);
    rod.addLabel(0.5, 10.3, 60, 3, QStringLiteral("36-Observação"), rotulo);
    rod.addShape(0, 19, L / 2 - 1, 10, ShapeType::Rectangle);
    rod.addLabel(0.5, 19.3, L / 2 - 2, 3, QStringLiteral("37-Data e Hora e Assinatura do Prestador"), rotulo);
    if (!m_ambulatorio) rod.addLabel(0.5, 24, 40, 4, QStringLiteral("       /       /"), valor);
    rod.addShape(L / 2, 19, L / 2, 10, ShapeType::Rectangle);
    rod.addLabel(L / 2 + 0.5, 19.3, L / 2 - 1, 3, QStringLiteral("38-Data/Hora e  Assinatura do Beneficiário ou Responsável"), rotulo);
    if (!m_ambulatorio) rod.addLabel(L / 2 + 0.5, 24, 40, 4, QStringLiteral("       /       /"), valor);
    rod.addSystemData(0, 30, 60, 3.5, SystemData::DateTime, QStringLiteral("dd/MM/yyyy hh:mm")).font = rotulo;
    SystemDataItem& pagina = rod.addSystemData(L - 40, 30, 40, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = rotulo;
    pagina.align = Align::Right;
    rod.addLabel(L / 2 - 40, 30, 80, 3.5, objectName(), rotulo).align = Align::Center;

    // Each print counts anew.
    r.addBand(BandType::Title, 0).beforePrint = [this](Band&) {
        // This band has no height and exists for its hook. Without the reset, printing the same
        // object twice would double the totals. Professionals are read again for each print,
        // whereas the degree and specialty names stay cached for the life of the object.
        m_total.clear();
        m_ultimoMedico = 0;
        m_profissionais.clear();
        return true;
    };
}
