/*
 * Lays out the SP/SADT guide of one attendance in three layouts. The constructor builds the bands
 * once, with expressions evaluated only when they print; Documento empties the fields they read,
 * reads the attendance, its items, materials, requests, professionals and images, gives each
 * executed line a page and then runs the layout. The readers depend on their order: the attendance
 * sets the insurer and its type, the items feed the team and the line heights, and paging needs
 * those heights. Two counting queries drive the bands, one with a record a page and one with a
 * record a line slot.
 */
#include "tiss_guides/GuiaSADT.h"

#include <QtCore/QByteArray>
#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "billing_reports/CodigosTiss.h"
#include "core/Documentos.h"
#include "core/Precificacao.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/ui/Messages.h"
#include "tiss_guides/GuiasTissApoio.h"
#include "tiss_guides/RegrasGuiasTiss.h"

using namespace report;
using guiastiss::texto;

namespace {

// Heights (mm) of the bands; the executed lines fill what is left between
// the contractor band and the page footer.
struct SadtMedidas {
    // In the order the bands stand on the page. planeja subtracts all of them but linha from the
    // page body to learn how much room the executed lines have, so a height changed here also
    // changes how many lines go on a page.
    double cab, colunas, pedidos, executante, linha, rodape;
};
SadtMedidas sadtMedidas(TFichaTissSADT::Layout l)
{
    // Without the line height, the fixed bands add up to 158.1 mm here (58.2 + 4.0 + 22.5 + 34.0 +
    // 39.4) and to 172.7 mm in the two later layouts, whose footer is taller because it also holds
    // the team of professionals.
    if (l == TFichaTissSADT::Layout::Tiss2) return {58.2, 4.0, 22.5, 34.0, 4.2, 39.4};
    return {62.0, 4.0, 22.5, 29.2, 4.2, 55.0};
}

const Font kSadtRotulo(QStringLiteral("Times New Roman"), 5.5);
const Font kSadtValor(QStringLiteral("Arial"), 7.5);
const Font kSadtSecao(QStringLiteral("Times New Roman"), 7, true);
// Used for measuring as well as printing: preparaLinha takes line heights from it and linhas takes
// text widths. A cell printed in another font would wrap or overrun differently from what the
// paging worked out.
const Font kSadtLinha(QStringLiteral("Arial"), 7);
// The footer measures the serial numbers in this font to place the dates after them, so both parts
// of a slot have to print in it.
const Font kSadtSerie(QStringLiteral("Arial"), 6.5);

// A numbered box: caption above, value below; the value wraps inside its
// two lines when it is long.
Item& sadtCaixa(Band& b, double x, double y, double w, double hv, const QString& rotulo, std::function<QString()> valor)
{
    // The frame is 3 mm for the caption plus hv for the value. sadtCaixas relies on that sum when
    // it returns where the next row starts.
    b.addShape(x, y, w, 3 + hv, ShapeType::Rectangle, 0.15);
    b.addLabel(x + 0.6, y + 0.2, w - 1.2, 2.6, rotulo, kSadtRotulo);
    // The value reaches the frame's bottom line: two lines of the smallest
    // size fit a box five millimetres high.
    Item& v = b.addExpression(x + 0.8, y + 2.8, w - 1.6, hv, std::move(valor));
    v.font = kSadtValor;
    v.wordWrap = true;
    return v;
}

// A shaded title strip 3.2 mm high. The callers start what follows 3.4 mm below the strip's top,
// which leaves a gap of 0.2 mm.
void sadtSecao(Band& b, double y, double w, const QString& titulo)
{
    Item& t = b.addLabel(0, y, w, 3.2, titulo, kSadtSecao);
    t.background = QColor(225, 225, 225);
}

}  // namespace

// The trimmed text "4.01.00" is compared exactly and first; what is left goes to the TISS 3 test,
// and a version that neither takes gets the oldest layout.
TFichaTissSADT::Layout TFichaTissSADT::layoutDaVersao(const QString& versao)
{
    if (versao.trimmed() == QLatin1String("4.01.00")) return Layout::v4_01_00;
    if (regrastiss::versaoTiss3(versao)) return Layout::v3_00_01;
    return Layout::Tiss2;
}

QString TFichaTissSADT::nomeLayout(Layout l)
{
    switch (l) {
    case Layout::v4_01_00: return QStringLiteral("TFichaTissSADT_04_01_00");
    case Layout::v3_00_01: return QStringLiteral("TFichaTissSADT_03_00_01");
    case Layout::Tiss2: return QStringLiteral("TFicha_Tiss2");
    }
    // Reached only by a value outside the enumeration; each named layout returns inside the
    // switch.
    return QString();
}

// Both queries get the same counting statement and differ only in the QTDE that planeja binds for
// each print. They have to exist before monta runs, because the bands keep raw pointers to them.
// No attendance is read here.
TFichaTissSADT::TFichaTissSADT(Layout layout, QObject* parent) : QObject(parent), m_layout(layout), m_relatorio(std::make_unique<Report>())
{
    setObjectName(nomeLayout(layout));
    m_paginasQ = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    m_vagasQ = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    m_paginasQ->setSql(guiastiss::sqlSequencia());
    m_vagasQ->setSql(guiastiss::sqlSequencia());
    monta();
}

// Defaulted at a point where Report and db::Query are complete types, as a unique_ptr needs in
// order to delete what it owns.
TFichaTissSADT::~TFichaTissSADT() = default;

// Looks the column up in the row leAtendimento kept. A name that is not in its select list yields
// an invalid QVariant and no error, so a box for a new column also needs that column added to the
// select.
QString TFichaTissSADT::h(const char* nome) const { return texto(m_cab.value(QLatin1String(nome))); }
QString TFichaTissSADT::cv(const char* nome) const { return texto(m_conv.value(QLatin1String(nome))); }

// Insurer type 29 and the parameter are both needed. The mode changes two things: the guide number
// is made for each page by guiaDaPagina, and totalDaPagina counts procedures page by page.
bool TFichaTissSADT::modoPagina() const { return m_tipo == 29 && LeParametro(QStringLiteral("CPSTotalDaPagina")) == QLatin1String("S"); }

// Held at 1 or more, so that the offsets built from it, such as (pagina() - 1) * 10, cannot turn
// negative and index before the start of a list.
int TFichaTissSADT::pagina() const { return std::max(1, m_relatorio->pageNumber()); }

// ---------------------------------------------------------------------------
// Reading

void TFichaTissSADT::reinicia()
{
    m_cab.clear();
    m_conv.clear();
    m_tipo = 0;
    m_tot = {};
    m_itens.clear();
    m_impressos.clear();
    m_porPagina.clear();
    m_pedidos.clear();
    m_equipe.clear();
    m_series.clear();
    m_plano = {};
    m_exec = {};
    // The billed codes remembered by faturado hold only for the insurer they were asked under, so
    // they must not outlive one print.
    m_faturados.clear();
    m_tabelasTiss = {};
    m_alturas.clear();
    // Points into m_itens, which was emptied above, so it would dangle if kept. The line cells
    // test it for null and print blank until the next line is set.
    m_linha = nullptr;
    m_guia.clear();
    m_cnpjSol.clear();
    m_razaoSol.clear();
    m_medicoSol.clear();
    m_conselhoSol.clear();
    m_cboSol.clear();
    m_cid.clear();
    m_cnpjExec.clear();
    m_nomeExec.clear();
    m_rn.clear();
    m_carimbo = m_assinaturaSol = m_logoEmpresa = m_logoConvenio = QImage();
}

// Fills the three things the later readers lean on: the attendance row, the insurer row and the
// insurer type. The inner join means that an attendance without a patient row is read as no row at
// all.
void TFichaTissSADT::leAtendimento()
{
    m_cab = guiastiss::linha(
        QStringLiteral("SELECT C.CODIGOCPS, C.CODIGOPAC, C.CONVENIO, C.PLANO, C.CODIGOPLA, C.MEDRESP, C.ORIGEM, C.A_GUIA, C.AUTORIZA, "
                       "C.DATAAUTORIZA, C.VALIDGUIA, C.GUIAPRINCIPAL, C.MATRICULA, C.PRINCIPAL, C.A_CID, C.SOLCNPJ, C.SOLCREMEB, "
                       "C.UFCREMEBSOL, C.SOLTIPO, C.SOLESP1, C.SOLDATA, C.MAQUINETA, C.A_DATAFAT, C.A_DATA, C.A_HORA, C.HORASAIDA, "
                       "C.A_VALIDADE, C.OBSCPS, C.ESPECIALIDADE, C.TIPOATENDIMENTOTISS, C.INDICAACIDENTE, C.PRENATAL, C.TIPOSAIDA, "
                       "C.MOTIVO, C.A_SITUACAO, C.TIPODOENCA, C.TEMPODOENCA, C.TEMPODOENCAUND, P.A_NOME, P.NASC, P.APELIDO, "
                       "P.VALIDADE, P.CARTAO FROM CPS1 C JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC WHERE C.CODIGOCPS = :CODIGOCPS"),
        {{QStringLiteral("CODIGOCPS"), atendimento}});
    m_conv = guiastiss::convenio(m_cab.value(QStringLiteral("CONVENIO")).toInt());
    // Most of the insurer-specific rules below compare this number. A missing value converts to 0,
    // which matches none of the types they test.
    m_tipo = m_conv.value(QStringLiteral("FROMCONVENIO")).toInt();
    // The shared insurer stands on the guide's: the codes as it bills them
    // (aliases, the professionals' contracted codes) are read on it.
    guiastiss::posicionaConvenio(m_conv.value(QStringLiteral("CONVENIO")).toInt());
}

// Reads the filtered items in one pass, adding up the totals by category as it goes, and in a
// second pass prepares those that print as lines. Items that do not print stay in m_itens, because
// the totals, the team and the contractor's code are worked out from the whole list.
void TFichaTissSADT::leItens()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The loop below reads these columns by position, f[0] for INDICE up to f[21] for A_FILME. A
    // new column belongs at the end; put in the middle, it would shift every index after it
    // without any error.
    QStringList sql{QStringLiteral(
        "SELECT CPS2.INDICE, CPS2.COBRAR, S.A_TIPO, S.PACOTE, S.TABPADRAOTISS, S.A_NOME, CPS2.CODIGOSERV, CPS2.QUANTIDADE, "
        "CPS2.VALOR, CPS2.DATA, CPS2.HORA, CPS2.HORASAIDA, CPS2.DHE, CPS2.CODIGOAMB, CPS2.CODIGOAMB1, CPS2.VIA, CPS2.ESPECIALIDADE, "
        "CPS2.A_MEDICOS, CPS2.SENHA, CPS2.GRAUPARTICIPACAO, CPS2.TECNICA, CPS2.A_FILME FROM CPS2 CPS2 "
        "JOIN SERVICOS S ON S.CODIGOSERV = CPS2.CODIGOSERV WHERE CPS2.CODIGOCPS2 = :CODIGOCPS")};
    sql << guiastiss::filtroItens(QStringLiteral("CPS2"), filtro);
    // Insurer type 32 lists its items as they were entered; the others as the
    // attendance window shows them.
    sql << (m_tipo == 32 ? QStringLiteral("ORDER BY CPS2.INDICE") : QStringLiteral("ORDER BY CPS2.DATA, CPS2.HORA, CPS2.INDICE"));
    q.setSql(sql);
    q.setParam(QStringLiteral("CODIGOCPS"), atendimento);
    // Binds the values for the condition that filtroItens wrote into the text. The same filter has
    // to be given to both, and only once the statement is set.
    guiastiss::ligaFiltro(q, filtro);
    q.open();
    const auto sim = [](const char* nome) { return LeParametro(QLatin1String(nome)) == QLatin1String("S"); };
    // The parameters are gathered here once and handed to preparaLinha, which would otherwise look
    // them up again for each line.
    ParametrosLinha par;
    par.camed = LeParametro(QStringLiteral("CAMEDConsultaTiss"));
    par.lancaAux = sim("LancaAux&PortAMBEMG");
    par.impAux = sim("ImpAuxTiss");
    par.viaCbhpm = sim("CalculoViaAcessoCbhpm");
    par.naoMostraVia = sim("NaoMostraViaEmerSADT");
    par.perfilA = sim("PerfilGuiasA");
    par.perfilB = sim("PerfilGuiasB");
    // Any text at all switches this on, unlike the neighbouring flags, which want exactly "S".
    par.filme = !LeParametro(QStringLiteral("FilmeMediservice")).isEmpty();
    par.horaCps = sim("SADTCampo5253HoraCPS");
    const bool perfilA = par.perfilA, perfilB = par.perfilB;
    // The columns are found once, by their place in the select list, not by
    // name on every row of a long attendance.
    std::vector<db::Field*> colunas;
    for (int k = 0; k < q.fieldCount(); ++k) colunas.push_back(q.field(k));
    // Points into the vector's storage, so nothing may be added to colunas from here on.
    db::Field* const* f = colunas.data();
    const auto t = [](db::Field* c) { return c->isNull() ? QString() : c->asString().trimmed(); };
    // Keeps what the trimming reader above loses: a null stays apart from an empty text, and only
    // trailing blanks are dropped. The team is grouped by these values, so the difference decides
    // whether two items share a row.
    const auto lido = [](db::Field* c) -> std::optional<QString> {
        if (c->isNull()) return std::nullopt;
        QString v = c->asString();
        qsizetype n = v.size();
        while (n > 0 && v.at(n - 1) == u' ') --n;
        v.truncate(n);
        return v;
    };
    for (; !q.eof(); q.next()) {
        ItemGuia i;
        i.indice = f[0]->asInteger();
        i.cobrar = t(f[1]);
        i.tipo = t(f[2]);
        i.pacote = t(f[3]);
        i.tabPadraoTiss = t(f[4]);
        i.nome = t(f[5]);
        i.codigoServ = f[6]->asInteger();
        i.quantidade = f[7]->asFloat();
        i.valor = f[8]->asFloat();
        i.data = f[9]->asDateTime();
        i.hora = f[10]->asDateTime();
        i.horaSaida = f[11]->asDateTime();
        i.dhe = t(f[12]);
        i.codigoAmb = t(f[13]);
        i.codigoAmb1 = t(f[14]);
        i.via = t(f[15]);
        i.especialidade = t(f[16]);
        i.medico = f[17]->asInteger();
        i.senha = t(f[18]);
        i.grau = t(f[19]);
        i.tecnica = t(f[20]);
        i.filme = f[21]->asFloat();
        // A null type and a blank one both become an empty tipo, and an int cannot hold a null, so
        // the nulls are remembered on their own. leProfissionais leaves out items that have either
        // flag.
        i.semTipo = f[2]->isNull();
        i.semMedico = f[17]->isNull();
        i.grauLido = lido(f[19]);
        i.especialidadeLida = lido(f[16]);
        // The category totals count every item of the filter, printed or not.
        switch (regrastiss::categoriaServico(i.tipo)) {
        case regrastiss::Categoria::Taxa: m_tot.tax += i.valor; break;
        case regrastiss::Categoria::Gases: m_tot.gases += i.valor; break;
        case regrastiss::Categoria::Diaria: m_tot.diarias += i.valor; break;
        case regrastiss::Categoria::Procedimento: {
            // Under the two profiles, fees with these charge marks are left out of the procedures
            // total, together with their film. For example, with PerfilGuiasB on and insurer type
            // 27, an item of 100.00 marked "H" adds nothing to hon, yet it is still stored and can
            // still print as a line. The oldest layout counts it.
            const bool fora = m_layout != Layout::Tiss2 &&
                              ((perfilA && m_tipo == 3 && (i.cobrar == QLatin1String("H") || i.cobrar == QLatin1String("C"))) ||
                               (perfilB && (m_tipo == 27 || m_tipo == 3) && i.cobrar == QLatin1String("H")));
            if (!fora) {
                m_tot.hon += i.valor;
                m_tot.filme += i.filme;
            }
            break;
        }
        }
        m_itens.push_back(std::move(i));
    }
    // Runs after the list is complete, so the positions put in m_impressos stay valid. They are
    // kept in the order of the query, which is the order the lines are paged and printed in.
    for (size_t k = 0; k < m_itens.size(); ++k)
        if (regrastiss::linhaDoSADT(m_itens[k].tipo)) {
            preparaLinha(m_itens[k], par);
            m_impressos.push_back(static_cast<int>(k));
            // One date for each printed line of type "S", in line order. The footer spreads them
            // over its ten slots a page.
            if (m_itens[k].tipo == QLatin1String("S")) m_series.push_back(m_itens[k].data.date());
        }
}

// Only the totals of materials and medicines are wanted here; the items themselves do not print on
// this guide. With the filter at Nenhum, the three totals stay at zero.
void TFichaTissSADT::leMatMed()
{
    if (filtro.matMed == FiltroGuiaSADT::MatMed::Nenhum) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    QStringList sql{QStringLiteral("SELECT M.A_CODAMB, CPS3.TOTAL FROM CPS3 CPS3 JOIN MATMED M ON M.CODIGOMM = CPS3.CODIGOMM"),
                    QStringLiteral("WHERE CPS3.CODIGOCPS = :CODIGOCPS")};
    // A null charge mark counts as charged. Testing for 'S' alone would drop those rows, because a
    // comparison with null is not true in SQL.
    if (filtro.matMed == FiltroGuiaSADT::MatMed::Cobrados) sql << QStringLiteral("AND ((CPS3.COBRAR = 'S') OR (CPS3.COBRAR IS NULL))");
    q.setSql(sql);
    q.setParam(QStringLiteral("CODIGOCPS"), atendimento);
    q.open();
    // The oldest layout has no box for OPME, so the classification is asked without that class
    // there.
    const bool opme = m_layout != Layout::Tiss2;
    for (; !q.eof(); q.next()) {
        // Each row is rounded to cents before it is added, so the total agrees with rounded rows.
        // Two rows of 1.004 give 1.00 + 1.00 = 2.00, where rounding only their sum would give
        // 2.01.
        const double total = std::round(q.field(1)->asFloat() * 100.0) / 100.0;
        switch (regrastiss::classeMatMed(q.field(0)->asString(), opme)) {
        case regrastiss::ClasseMatMed::Medicamento: m_tot.med += total; break;
        case regrastiss::ClasseMatMed::Opme: m_tot.opme += total; break;
        case regrastiss::ClasseMatMed::Material: m_tot.mat += total; break;
        }
    }
}

// Reads the requested procedures, with the quantities kept as text because they are only printed.
// The outer join keeps a request whose service has no row; it then has no name or type of its own.
void TFichaTissSADT::lePedidos()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A.CODIGOAMB, A.QUANTSOL, A.QUANTAUT, A.CODIGOSERV, S.A_NOME, S.A_TIPO FROM CPSAUTSOL A "
                            "LEFT JOIN SERVICOS S ON S.CODIGOSERV = A.CODIGOSERV WHERE A.CODIGOCPS = :CODIGOCPS ORDER BY A.INDICE"));
    q.setParam(QStringLiteral("CODIGOCPS"), atendimento);
    q.open();
    codtiss::TabelasTiss tabelas;
    const QString camed = LeParametro(QStringLiteral("CAMEDConsultaTiss"));
    const int tabHon = m_conv.value(QStringLiteral("TABHON")).toInt(), tabTaxa = m_conv.value(QStringLiteral("TABTAXA")).toInt();
    bool avisou = false;
    for (; !q.eof(); q.next()) {
        Pedido p;
        const QString codigo = guiastiss::campo(q, "CODIGOAMB");
        const QString faturado = guiastiss::apelido(codigo);
        // The insurer's alias is used to look up the table only when it has exactly eight
        // characters; with any other length the request's own code is used. This affects the
        // search alone, since the printed code is worked out separately below.
        const QString busca = faturado.size() == 8 ? faturado : codigo;
        // The first source that answers gives the table: the consultation rule, then the table
        // fixed in the insurer's TABPROCTISS, then the one the fee table has for the code, and
        // last the one from the rate table. The order matters because a code may be found in more
        // than one of them.
        if (guiastiss::tabelaConsultaCamed(camed, m_tipo, codigo, guiastiss::campo(q, "A_TIPO"))) p.tabela = camed;
        else if (!cv("TABPROCTISS").isEmpty()) p.tabela = cv("TABPROCTISS");
        else if (const QString t = tabelas.doCodigo(tabHon, busca); !t.isEmpty()) p.tabela = t;
        else if (tabTaxa == 0) {
            // Asked once a guide; the request prints without its table.
            if (!avisou && m_layout != Layout::Tiss2)
                ui::error(QStringLiteral("Favor Informar a tabela de taxa no cadastro de Convênio"));
            else if (!avisou)
                ui::error(QStringLiteral("Favor Informar a tabela de Taxa no cadastro de Convênio"));
            avisou = true;
        } else
            p.tabela = tabelas.doCodigo(tabTaxa, busca);
        p.codigo = codtiss::codigoFaturado(codigo);
        p.nome = guiastiss::campo(q, "A_NOME");
        p.qtdeSol = guiastiss::campo(q, "QUANTSOL");
        p.qtdeAut = guiastiss::campo(q, "QUANTAUT");
        m_pedidos.push_back(p);
    }
}

// Fills either m_exec, the single professional of the oldest layout, or m_equipe, the team that
// the later footers list four to a page. It reads m_itens and m_impressos, so it has to come after
// leItens.
void TFichaTissSADT::leProfissionais()
{
    if (m_layout == Layout::Tiss2) {
        // The oldest layout names one executing professional: the guide's.
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT A_MEDICOS, A_NOME, CREMEB2 A_CREMEB, TIPOCONSELHO, A_CPF, UFCREMEB, "
                                                              "UNIMED FROM MEDICOS WHERE A_MEDICOS = :M"),
                                               {{QStringLiteral("M"), w_MedResp}});
        const QString unimedCod = texto(m.value(QStringLiteral("UNIMED"))), cpf = texto(m.value(QStringLiteral("A_CPF")));
        m_exec.nome = texto(m.value(QStringLiteral("A_NOME")));
        m_exec.conselho = texto(m.value(QStringLiteral("TIPOCONSELHO")));
        // In this select A_CREMEB is the CREMEB2 column under another name, so the number printed
        // is the professional's second one.
        m_exec.numero = texto(m.value(QStringLiteral("A_CREMEB")));
        m_exec.uf = texto(m.value(QStringLiteral("UFCREMEB")));
        // Types 3 and 19 print the UNIMED column even when it is empty, type 27 falls back to the
        // CPF when it is, and the other types print the CPF.
        m_exec.operadora = (m_tipo == 3 || m_tipo == 19) ? unimedCod : m_tipo == 27 ? (unimedCod.isEmpty() ? cpf : unimedCod) : cpf;
        if (!h("ESPECIALIDADE").isEmpty())
            m_exec.cbo = texto(guiastiss::linha(QStringLiteral("SELECT CBO FROM ESPECIALIDADE WHERE CODESP = :E"),
                                                {{QStringLiteral("E"), h("ESPECIALIDADE")}})
                                   .value(QStringLiteral("CBO")));
        for (int k : m_impressos)
            if (!m_itens[k].grau.isEmpty()) {
                // The degree is looked up as a number but printed as it was entered: "05" searches
                // for 5 and prints "05 - " with the description, or just "05" when the table has
                // no such row. Only the first printed line that has a degree is used.
                const QString d = texto(guiastiss::linha(QStringLiteral("SELECT DESCRICAO FROM TISS119 WHERE CODIGO = :G"),
                                                         {{QStringLiteral("G"), m_itens[k].grau.toInt()}})
                                            .value(QStringLiteral("DESCRICAO")));
                m_exec.grau = d.isEmpty() ? m_itens[k].grau : m_itens[k].grau + QStringLiteral(" - ") + d;
                break;
            }
        return;
    }
    // The team is the items' professionals, read with the items: one row a
    // professional, degree and specialty of the non-fee items, in the order
    // of their first item, each professional's own columns read once.
    struct Grupo {
        // Borrowed from m_itens, which does not change while the groups are in use. The first item
        // met represents its group; primeiro is the lowest INDICE of all the group's items and not
        // necessarily that item's own.
        const ItemGuia* item;
        int primeiro;
    };
    std::vector<Grupo> grupos;
    for (const ItemGuia& i : m_itens) {
        // Items without a type or a professional are left out, and so are the types "T", "G", "D"
        // and "N". What remains can make up the team.
        if (i.semTipo || i.semMedico || i.tipo == QLatin1String("T") || i.tipo == QLatin1String("G") || i.tipo == QLatin1String("D") ||
            i.tipo == QLatin1String("N"))
            continue;
        // Two nulls compare equal here, while a null and an empty text do not. One professional
        // with a null degree on one item and a blank degree on another therefore gets two rows.
        auto g = std::find_if(grupos.begin(), grupos.end(), [&i](const Grupo& o) {
            return o.item->medico == i.medico && o.item->grauLido == i.grauLido && o.item->especialidadeLida == i.especialidadeLida;
        });
        if (g == grupos.end()) grupos.push_back({&i, i.indice});
        else g->primeiro = std::min(g->primeiro, i.indice);
    }
    // The items may have been read by date, so the order they were met in is not the order of
    // entry. If a professional's items have INDICE 7 and 2 and another's has 5, the first sorts as
    // 2 and comes before the second.
    std::stable_sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) { return a.primeiro < b.primeiro; });
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // COALESCE falls back to the CPF only when UNIMED is null; an empty text in that column is
    // kept. COD_OPERADORA is what insurer type 27 prints.
    q.setSql(QStringLiteral("SELECT COALESCE(M.UNIMED, M.A_CPF) COD_OPERADORA, M.A_CPF, M.A_NOME, M.TIPOCONSELHO, M.A_CREMEB, "
                            "M.UFCREMEB, M.CREMEB2 FROM MEDICOS M WHERE M.A_MEDICOS = :M"));
    // An empty optional records that a code was looked up and not found, so an unknown
    // professional is asked for only once as well.
    std::map<int, std::optional<QVariantMap>> medicos;
    // Returns a reference into the map. That holds while more professionals are added, because a
    // std::map does not move its elements on insertion.
    const auto medico = [&](int codigo) -> const std::optional<QVariantMap>& {
        auto it = medicos.find(codigo);
        if (it != medicos.end()) return it->second;
        q.close();
        q.setParam(QStringLiteral("M"), codigo);
        q.open();
        std::optional<QVariantMap> m;
        if (!q.eof()) {
            m.emplace();
            // The names are stored in upper case, and the lookups below ask for them in upper
            // case.
            for (int k = 0; k < q.fieldCount(); ++k) m->insert(q.field(k)->fieldName().toUpper(), q.field(k)->value());
        }
        return medicos.emplace(codigo, std::move(m)).first->second;
    };
    const QString ufEmpresa = guiastiss::campo(DadosEmpresa()->Empresas, "UF");
    for (const Grupo& g : grupos) {
        const std::optional<QVariantMap>& m = medico(g.item->medico);
        // A code no professional has leaves its items out, as a join would.
        if (!m) continue;
        const auto t = [&m](const char* n) { return texto(m->value(QLatin1String(n))); };
        QStringList v;
        core::DadosProfissionalGuia(g.item->medico, g.item->especialidade, h("ESPECIALIDADE"), v);
        while (v.size() < 7) v << QString();
        Profissional p;
        p.grau = g.item->grau;
        p.conselho = v[1];
        p.nome = t("A_NOME");
        p.numero = v[2];
        p.uf = v[3];
        p.cbo = v[4];
        // The footer prints four professionals, so entries 0, 4, 8 and so on open a footer. The
        // size of m_equipe is counted rather than the groups, since groups without a professional
        // row were skipped.
        const bool primeiro = m_equipe.empty() || m_equipe.size() % 4 == 0;
        // Types 3 and 6 print the code that came with the professional's guide data when there is
        // one, and type 27 the COD_OPERADORA of the select. The rest print the CPF, as do types 3
        // and 6 without that code.
        if ((m_tipo == 3 || m_tipo == 6) && !v[6].isEmpty()) p.operadora = v[6];
        else if (m_tipo == 27) p.operadora = t("COD_OPERADORA");
        else p.operadora = t("A_CPF");
        if (primeiro) {
            // The first row of a footer: a cooperative's code may name another
            // professional, and a second council number prints its owner.
            const QString cremeb2 = t("CREMEB2");
            // Finds the professional whose council number is this one's CREMEB2. The map stays
            // empty when there is no second number or nobody holds it, and the rules below test
            // for that.
            const QVariantMap outro = cremeb2.isEmpty()
                                          ? QVariantMap()
                                          : guiastiss::linha(QStringLiteral("SELECT A_CREMEB, A_CPF, A_NOME, CBOS, UFCREMEB FROM MEDICOS "
                                                                            "WHERE A_CREMEB = :C"),
                                                             {{QStringLiteral("C"), cremeb2}});
            if (m_tipo == 3 && v[6].startsWith(QLatin1Char('A'))) {
                // A code of the form "A123" refers to professional 123: the letter is cut off and
                // the rest converted, and that professional's council number and name are printed.
                // When no row is found, "A123" itself stays.
                const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT A_CREMEB, A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"),
                                                       {{QStringLiteral("M"), v[6].mid(1).trimmed().toInt()}});
                if (!m.isEmpty()) {
                    p.operadora = texto(m.value(QStringLiteral("A_CREMEB")));
                    p.nome = texto(m.value(QStringLiteral("A_NOME")));
                }
            } else if (m_tipo != 3 && m_tipo != 27 && m_tipo != 6 && !outro.isEmpty()) {
                // The owner of the second number replaces the CPF, name, number and CBO together,
                // so the row describes one person. The degree and the council stay those of the
                // item's own professional.
                p.operadora = texto(outro.value(QStringLiteral("A_CPF")));
                p.nome = texto(outro.value(QStringLiteral("A_NOME")));
                p.numero = texto(outro.value(QStringLiteral("A_CREMEB")));
                p.cbo = texto(outro.value(QStringLiteral("CBOS")));
                p.uf = core::CodigoIBGEUF(ufEmpresa);
            }
            // In the 4.01.00 layout the state of the second number's owner replaces even a state
            // already set; the other layouts only fill an empty one. The company's state is the
            // last resort, used when the owner has none and the field is still empty.
            if (p.uf.isEmpty() || m_layout == Layout::v4_01_00) {
                if (!outro.isEmpty() && !texto(outro.value(QStringLiteral("UFCREMEB"))).isEmpty())
                    p.uf = core::CodigoIBGEUF(texto(outro.value(QStringLiteral("UFCREMEB"))));
                else if (p.uf.isEmpty())
                    p.uf = core::CodigoIBGEUF(ufEmpresa);
            }
        }
        m_equipe.push_back(p);
    }
}

// Keeps the images in members, because the bands were built before any of them was known; the
// beforePrint hooks copy them into the image items.
void TFichaTissSADT::leImagens()
{
    m_carimbo = guiastiss::imagem(QStringLiteral("empresa"), QStringLiteral("CARIMBO"));
    m_logoConvenio = guiastiss::imagemBlob(m_conv.value(QStringLiteral("LOGOMARCA")));
    m_ocultaLogo = guiastiss::ocultaLogo();
    // The company's logo is read only when it is going to be shown and the company dataset is
    // open. Otherwise m_logoEmpresa stays the empty image that reinicia left.
    if (!m_ocultaLogo && DadosEmpresa()->Empresas->active()) {
        if (db::Field* f = DadosEmpresa()->Empresas->findField(QStringLiteral("LOGO")); f && !f->isNull())
            m_logoEmpresa = guiastiss::imagemBlob(f->value());
    }
    // The oldest layout has no place for the requester's signature, so there is nothing more to
    // read for it.
    if (m_layout == Layout::Tiss2) return;
    // The parameter chooses whose signature is shown. With it on, it is the RUBRICA of the
    // attendance's MEDRESP, stored under a name such as "medicos12" for code 12. With it off, it
    // is the ASSINATURASADT of the professional who holds the requester's council number.
    if (LeParametro(QStringLiteral("PerfilGuiasC")) == QLatin1String("S")) {
        m_assinaturaSol = guiastiss::imagem(QStringLiteral("medicos") + h("MEDRESP"), QStringLiteral("RUBRICA"));
    } else if (!h("SOLCREMEB").isEmpty()) {
        // Council numbers may repeat, so FIRST 1 settles for one row. The statement has no order,
        // so which of several rows comes is not determined.
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :C"),
                                               {{QStringLiteral("C"), h("SOLCREMEB")}});
        if (!m.isEmpty())
            m_assinaturaSol = guiastiss::imagem(QStringLiteral("medicos") + texto(m.value(QStringLiteral("A_MEDICOS"))),
                                                QStringLiteral("ASSINATURASADT"));
    }
}

// What the page header computes once a guide: guide number, requester,
// executing contractor, diagnosis, newborn.
void TFichaTissSADT::cabecalhoPorGuia()
{
    regrastiss::DadosNumeroGuia d;
    d.tipo = m_tipo;
    // Given as the raw variant, like SOMA_GUIA below, so that the numbering rule can still tell a
    // null from an empty text.
    d.aGuia = m_cab.value(QStringLiteral("A_GUIA"));
    d.codCred = cv("CODCRED");
    d.atendimento = atendimento;
    d.somaGuia = m_conv.value(QStringLiteral("SOMA_GUIA"));
    d.numeraGuiaUnimed = LeParametro(QStringLiteral("NumeraGuiaUnimed"));
    m_guia = regrastiss::numeroGuiaSADT(d);

    db::Query* emp = DadosEmpresa()->Empresas;
    const QString cnpjEmpresa = guiastiss::campo(emp, "CNPJ");
    // Field 29 (executing contractor) and 30.
    m_cnpjExec = m_conv.value(QStringLiteral("CODCRED")).isNull() ? guiastiss::mascaraDocumento(cnpjEmpresa) : cv("CODCRED");
    // Where the contractor's code and name start out. The insurer rules below may replace them,
    // and the requester's code further down can be copied from the result, so the executing
    // contractor has to be settled first.
    m_nomeExec = guiastiss::campo(emp, "RAZAOSOCIAL");
    const bool credenciado = h("A_SITUACAO") == QLatin1String("4");
    // The professional named by the opener comes before the one responsible for the attendance.
    const int medico = w_MedResp ? w_MedResp : m_cab.value(QStringLiteral("MEDRESP")).toInt();
    if (bradesco()) {
        // The rules' code stands only under ConvenioCodCredenciado (this
        // installation has no accreditation code by range that could replace
        // it); otherwise field 29 is the company's unless a card terminal is named.
        std::vector<regrastiss::ItemBradesco> itens;
        // Built from all the items of the filter, not only the printed ones, in the same order, so
        // that the index returned below fits this list.
        for (const ItemGuia& i : m_itens) itens.push_back({i.codigoAmb, i.tipo, i.cobrar});
        // A negative answer means that no item decides the code; codigo then stays empty and the
        // contractor's code is left as it was.
        const int k = regrastiss::itemBradesco(itens);
        const QString codigo = k < 0 ? QString()
                                     : regrastiss::codigoBradesco(itens[k], h("CODIGOPLA").toInt(), h("PRINCIPAL"), guiastiss::bradescoint(),
                                                                  [](const QString& p) { return LeParametro(p); });
        if (!codigo.isEmpty() && LeParametro(QStringLiteral("ConvenioCodCredenciado")) == QLatin1String("S")) m_cnpjExec = codigo;
        // Assigned last, so a named card terminal wins over the rules' code as well as over the
        // insurer's own.
        if (!h("MAQUINETA").isEmpty()) m_cnpjExec = h("MAQUINETA");
    }
    if (m_tipo == 19 && credenciado && LeParametro(QStringLiteral("ExibirDadosProfCredFichaTiss")) == QLatin1String("S")) {
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT UNIMED, A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"),
                                               {{QStringLiteral("M"), medico}});
        m_cnpjExec = texto(m.value(QStringLiteral("UNIMED")));
        m_nomeExec = texto(m.value(QStringLiteral("A_NOME")));
    } else if (m_tipo == 27 && credenciado && !LeParametro(QStringLiteral("UnimedCNPJ")).isEmpty()) {
        // For type 27 this parameter is tested before the professional's billing record, which is
        // consulted only when the parameter is empty.
        m_cnpjExec = LeParametro(QStringLiteral("UnimedCNPJ"));
        m_nomeExec = LeParametro(QStringLiteral("UnimedExecutante"));
    } else if (m_tipo == 30 && credenciado) {
        m_cnpjExec = LeParametro(QStringLiteral("PetrobrasPFCNPJExecutante"));
        m_nomeExec = LeParametro(QStringLiteral("PetrobrasPFRazaoSocialExecutante"));
    } else if (m_tipo == 27 && credenciado) {
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT CREDENCIADO, CPF, CNPJ, RAZAOSOCIAL FROM MEDICOCOBRANCA "
                                                              "WHERE A_MEDICOS = :M AND CONVENIO = :C"),
                                               {{QStringLiteral("M"), h("MEDRESP").toInt()}, {QStringLiteral("C"), h("CONVENIO").toInt()}});
        if (!m.isEmpty()) {
            const QString cred = texto(m.value(QStringLiteral("CREDENCIADO"))), cpf = texto(m.value(QStringLiteral("CPF")));
            // The first filled one of CREDENCIADO, CPF and CNPJ is printed. When the professional
            // has no billing record with this insurer, the code and name set earlier stay.
            m_cnpjExec = !cred.isEmpty() ? cred : !cpf.isEmpty() ? cpf : texto(m.value(QStringLiteral("CNPJ")));
            m_nomeExec = texto(m.value(QStringLiteral("RAZAOSOCIAL")));
        }
    }

    // Fields 13 and 14: the requesting contractor.
    const QString solCnpj = h("SOLCNPJ");
    m_cnpjSol = solCnpj;
    if (!solCnpj.isEmpty()) {
        const QVariantMap s = guiastiss::linha(QStringLiteral("SELECT NOME, CNES FROM SOLICITANTE WHERE CNPJ = :C"), {{QStringLiteral("C"), solCnpj}});
        // When the requester is not registered, the oldest layout leaves the name blank and the
        // others print the company's name.
        m_razaoSol = s.isEmpty() ? (m_layout == Layout::Tiss2 ? QString() : guiastiss::campo(emp, "RAZAOSOCIAL"))
                                 : texto(s.value(QStringLiteral("NOME")));
        // A CPF has 11 digits and a CNPJ 14, so a text of up to 11 characters is taken as a
        // person. The requester is then looked up by council number and state as well.
        if (solCnpj.size() <= 11) {
            const QVariantMap m = guiastiss::medicoSolicitante(h("SOLCREMEB"), QString(), h("UFCREMEBSOL"));
            if (!m.isEmpty() && unimed()) {
                const QString u = texto(m.value(QStringLiteral("UNIMED")));
                // The UNIMED column replaces the CPF only when it is filled; otherwise the
                // document stays as it was typed.
                m_cnpjSol = u.isEmpty() ? solCnpj : u;
            }
            // The 4.01.00 layout keeps the contractor's name found above, and the other two print
            // the professional's name in its place.
            if (!m.isEmpty() && m_layout != Layout::v4_01_00) m_razaoSol = texto(m.value(QStringLiteral("NOME")));
        }
    }
    if (LeParametro(QStringLiteral("SolitCoelba")) == QLatin1String("S") && m_tipo == 16) m_cnpjSol = cv("CODCRED");
    // Here the requester is the company itself, so it is identified by the code the insurer knows
    // it by instead of by its CNPJ. The comparison sees m_cnpjSol after the replacements above,
    // and it is skipped when the insurer has no code.
    if (!m_cnpjSol.isEmpty() && m_cnpjSol == cnpjEmpresa && !m_conv.value(QStringLiteral("CODCRED")).isNull()) {
        // With a card terminal the requester prints the same code as the executing contractor,
        // which is why that one is worked out earlier. The parameter on the next line overrides
        // both choices.
        m_cnpjSol = bradesco() && !h("MAQUINETA").isEmpty() ? m_cnpjExec : cv("CODCRED");
        if (bradesco() && !LeParametro(QStringLiteral("BradescoSolicitacao")).isEmpty()) m_cnpjSol = LeParametro(QStringLiteral("BradescoSolicitacao"));
    }

    // Fields 15, 16, 19 and 23.
    if (!h("A_CID").isEmpty())
        m_cid = texto(guiastiss::linha(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :C"), {{QStringLiteral("C"), h("A_CID")}})
                          .value(QStringLiteral("DESCR")));
    // Number and state are both needed before the requester is searched for; without either of
    // them the name, council and CBO boxes stay blank.
    if (!h("SOLCREMEB").isEmpty() && !h("UFCREMEBSOL").isEmpty()) {
        const QString sigla = regrastiss::siglaConselho(h("SOLTIPO"), m_layout != Layout::v4_01_00);
        const QVariantMap m = guiastiss::medicoSolicitante(h("SOLCREMEB"), sigla, h("UFCREMEBSOL"));
        if (!m.isEmpty()) {
            m_medicoSol = texto(m.value(QStringLiteral("NOME")));
            const QString tc = texto(m.value(QStringLiteral("TIPOCONSELHO")));
            // The oldest layout prints the council in words, with a default when the professional
            // has none. The others print a TISS code, taken from the professional's council or,
            // when that is empty, from the one derived from SOLTIPO.
            m_conselhoSol = m_layout == Layout::Tiss2 ? (tc.isEmpty() ? QStringLiteral("CRM-Conselho Regional de Medicina")
                                                                      : tc + QLatin1Char('-') + texto(m.value(QStringLiteral("DESCRICAO"))))
                                                      : core::CodigoConselhoTISS(tc.isEmpty() ? sigla : tc);
            if (!h("SOLESP1").isEmpty())
                // The oldest layout prints the specialty's CBONOVO.
                m_cboSol = texto(guiastiss::linha(m_layout == Layout::Tiss2 ? QStringLiteral("SELECT CBONOVO AS CBO FROM ESPECIALIDADE WHERE CODESP = :C")
                                                                            : QStringLiteral("SELECT CBO FROM ESPECIALIDADE WHERE CODESP = :C"),
                                                  {{QStringLiteral("C"), h("SOLESP1")}})
                                     .value(QStringLiteral("CBO")));
        }
    }
    // Field 12: the patient's first thirty days of life.
    m_rn = regrastiss::recemNascido(m_cab.value(QStringLiteral("NASC")).toDate(), m_cab.value(QStringLiteral("A_DATAFAT")).toDate())
               ? QStringLiteral("Sim")
               : QStringLiteral("Não");
}

// Remembers each billed code for the length of a print, so that a long guide repeating one
// procedure asks for it once. reinicia empties the memory, because the answer belongs to the
// insurer.
QString TFichaTissSADT::faturado(const QString& codigo)
{
    auto it = m_faturados.find(codigo);
    if (it == m_faturados.end()) it = m_faturados.emplace(codigo, codtiss::codigoFaturado(codigo)).first;
    return it->second;
}

// Works out what a printed line shows, before paging, because the height depends on the finished
// description. The code comes from CODIGOAMB, or from CODIGOAMB1 when it is filled, with "1712"
// codes following the two auxiliary parameters. The specialty, emergency and working-hours steps
// may each replace that code in turn, so the last one that applies is printed and their order has
// to stay.
void TFichaTissSADT::preparaLinha(ItemGuia& i, const ParametrosLinha& par)
{
    const QString& camed = par.camed;
    // C4: the code as the insurer bills it; an auxiliary code prints itself.
    if (i.codigoAmb1.isEmpty()) i.codigo = faturado(i.codigoAmb);
    else if (!i.codigoAmb.startsWith(QLatin1String("1712"))) i.codigo = codtiss::mascara(i.codigoAmb1);
    else if (par.lancaAux) i.codigo = codtiss::mascara(i.codigoAmb1);
    else if (par.impAux && m_tipo == 30) i.codigo = faturado(i.codigoAmb);
    else i.codigo = faturado(i.codigoAmb1);
    // C5: consultations billed by speciality name it.
    i.descricao = i.nome;
    if ((cv("ESPECIALIDADE") == QLatin1String("S") || cv("CODESPECIALIDADE") == QLatin1String("S")) && regrastiss::codigoConsulta(i.codigoAmb)) {
        // The item's own specialty comes first, and the professional's stands in when the item has
        // none. Its name is added to the description in brackets, which may make the line wrap.
        const QVariantMap e = !i.especialidade.isEmpty()
                                  ? guiastiss::linha(QStringLiteral("SELECT CODESP, NOME FROM ESPECIALIDADE WHERE CODESP = :E"),
                                                     {{QStringLiteral("E"), i.especialidade}})
                                  : guiastiss::linha(QStringLiteral("SELECT E.CODESP, E.NOME FROM MEDICOS M JOIN ESPECIALIDADE E ON "
                                                                    "E.CODESP = M.ESPECIAL WHERE M.A_MEDICOS = :M"),
                                                     {{QStringLiteral("M"), i.medico}});
        if (!e.isEmpty()) {
            i.descricao += QStringLiteral(" (") + texto(e.value(QStringLiteral("NOME"))) + QLatin1Char(')');
            if (cv("CODESPECIALIDADE") == QLatin1String("S")) {
                // The insurer may bill a consultation under a code of its own for each specialty.
                // An empty answer or "00000000" leaves the line's code as it was.
                const QString c = texto(guiastiss::linha(QStringLiteral("SELECT CODIGOAMB FROM ESPECCONVENIO WHERE CONVENIO = :C AND "
                                                                       "ESPECIALIDADE = :E"),
                                                        {{QStringLiteral("C"), cv("CONVENIO").toInt()},
                                                         {QStringLiteral("E"), texto(e.value(QStringLiteral("CODESP")))}})
                                            .value(QStringLiteral("CODIGOAMB")));
                if (!c.isEmpty() && c != QLatin1String("00000000")) i.codigo = codtiss::mascara(c);
            }
        }
    }
    // C6, C7: the emergency consultation code.
    const QString emerg = m_conv.value(QStringLiteral("CODEMERG")).toString();
    if (regrastiss::codigoConsulta(i.codigoAmb) && h("CODIGOPLA").toInt() == 2 && !emerg.trimmed().isEmpty())
        i.codigo = codtiss::mascara(emerg.trimmed());
    // This rule has the last word for its one code. If the step above has set the emergency code,
    // an attendance within hours is put back to 10101012 here, and one outside them gets the
    // emergency code.
    if (i.codigoAmb == QLatin1String("10101012") &&
        LeParametroSistema(QStringLiteral("CONVENIO") + cv("CONVENIO"), QStringLiteral("MudarCodConsEmegHrNormal")) == QLatin1String("S")) {
        regrastiss::HorarioConvenio hc{m_conv.value(QStringLiteral("NORMAL1")).toDateTime().time(),
                                       m_conv.value(QStringLiteral("NORMAL2")).toDateTime().time(),
                                       m_conv.value(QStringLiteral("SABADO1")).toDateTime().time()};
        // Judged by the date and time of the attendance, not of the item, so the consultation
        // lines of one guide get the same answer.
        const bool fora = regrastiss::foraDoHorario(hc, m_cab.value(QStringLiteral("A_DATAFAT")).toDate(),
                                                    m_cab.value(QStringLiteral("A_HORA")).toDateTime().time());
        i.codigo = codtiss::mascara(fora ? emerg.trimmed() : QStringLiteral("10101012"));
    }
    // C8.
    if (!i.senha.isEmpty()) i.descricao += QStringLiteral(" (") + i.senha + QLatin1Char(')');
    // C3, via letter.
    const bool antigo = m_layout == Layout::Tiss2;
    i.fator = regrastiss::fatorLinha(i.dhe, i.via, m_tipo, antigo, par.viaCbhpm);
    // Only the oldest layout gets the letter. In the later ones letraVia is not set here and the
    // route column prints blank.
    if (antigo && !par.naoMostraVia) i.letraVia = regrastiss::letraVia(i.via);
    // C13: insurer type 4 hides technique "C" and route "U".
    if (m_tipo == 4 && i.tecnica == QLatin1String("C")) i.tecnica.clear();
    if (m_tipo == 4 && i.letraVia == QLatin1String("U")) i.letraVia.clear();
    // C9: values; a quantity of zero leaves the unit value empty.
    i.unitario = regrastiss::valorUnitario(i.valor, i.quantidade);
    i.total = regrastiss::valorLinha(i.valor);
    // The line's total is shown as zero while its unit value stays. It agrees with leItens, which
    // leaves these same fees out of the procedures total.
    if (!antigo && par.perfilB && (m_tipo == 3 || m_tipo == 27) &&
        i.cobrar == QLatin1String("H"))
        i.total = regrastiss::valorLinha(0);
    if (m_tipo == 25 && par.filme) {
        // The film is taken off the procedure. With a value of 100, film of 20 and quantity 2, the
        // line shows a total of 80 and a unit value of 40. totalDaPagina moves the same film from
        // the procedures box to the materials box.
        i.total = regrastiss::valorLinha(i.valor - i.filme);
        // The test keeps a quantity of zero from dividing; the unit value is then left blank.
        i.unitario = i.quantidade > 0 ? regrastiss::valorLinha((i.valor - i.filme) / i.quantidade) : QString();
    }
    if (!antigo && par.perfilA &&
        (i.tipo == QLatin1String("H") || i.tipo == QLatin1String("C")))
        i.unitario = i.total = QStringLiteral("0.00");
    // C10: table.
    const bool camedRegra = guiastiss::tabelaConsultaCamed(camed, m_tipo, i.codigoAmb, i.tipo);
    // For a service that is not a package the first source that answers gives the table: the
    // consultation rule, the service's own table (not in the oldest layout), the insurer's table,
    // and last the one looked up for the service. A package takes "98" unless the consultation
    // rule applies.
    if (i.pacote != QLatin1String("S")) {
        if (camedRegra) i.tabela = camed;
        else if (!antigo && !i.tabPadraoTiss.isEmpty()) i.tabela = i.tabPadraoTiss;
        else if (!cv("TABPROCTISS").isEmpty()) i.tabela = cv("TABPROCTISS");
        else i.tabela = m_tabelasTiss.doServico(i.codigoServ);
    } else
        i.tabela = camedRegra ? camed : QStringLiteral("98");
    // Comes after the choice above, so that type "X" prints "98" even where the consultation rule
    // gave another table.
    if (i.tipo == QLatin1String("X")) i.tabela = QStringLiteral("98");
    // C2: times; an item without its end time takes the attendance's.
    const bool daCps = par.horaCps || i.horaSaida.isNull();
    // Both times come from one source, so a start is not paired with an end from elsewhere. An
    // item at 10:15 without an end, in an attendance from 09:00 to 11:00, prints 09:00 and 11:00.
    i.horaIni = (daCps ? m_cab.value(QStringLiteral("A_HORA")).toDateTime() : i.hora).toString(QStringLiteral("hh:mm"));
    i.horaFim = (daCps ? m_cab.value(QStringLiteral("HORASAIDA")).toDateTime() : i.horaSaida).toString(QStringLiteral("hh:mm"));
    // Lines of one service share their height.
    auto alt = m_alturas.find(i.descricao);
    // Measured with the font and the column width that linhas prints the description with. If
    // either changes on one side only, the planned pages no longer agree with the printed lines.
    // The key is the whole description, so a line with a password or specialty added has its own
    // height.
    if (alt == m_alturas.end())
        alt = m_alturas
                  .emplace(i.descricao, guiastiss::alturaTexto(i.descricao, kSadtLinha, colunasLinha(m_relatorio->page().bodyWidth())[5].second,
                                                                sadtMedidas(m_layout).linha))
                  .first;
    i.altura = alt->second;
}

// Every line, request and serial date gets its page: lines fill what the
// page leaves between the contractor band and the footer.
void TFichaTissSADT::planeja()
{
    const SadtMedidas m = sadtMedidas(m_layout);
    const PageSetup& p = m_relatorio->page();
    // What the fixed bands leave for the lines, less 0.5 mm of slack for rounding: the page body
    // less 158.6 mm in the oldest layout and less 173.2 mm in the others.
    const double livre = p.bodyHeight() - m.cab - m.colunas - m.pedidos - m.executante - m.rodape - 0.5;
    m_porPagina.clear();
    std::vector<int> atual;
    double usado = 0;
    for (int k : m_impressos) {
        const double a = m_itens[k].altura;
        // With 30 mm free and lines of 4.2 mm, seven lines take 29.4 mm and the eighth opens a new
        // page. The test for an empty page lets a line taller than the whole space stand on a page
        // by itself instead of leaving an empty page before it.
        if (!atual.empty() && usado + a > livre) {
            m_porPagina.push_back(atual);
            atual.clear();
            usado = 0;
        }
        atual.push_back(k);
        usado += a;
    }
    if (!atual.empty()) m_porPagina.push_back(atual);
    m_plano = regrastiss::planoPaginas(static_cast<int>(m_porPagina.size()), static_cast<int>(m_pedidos.size()),
                                       static_cast<int>(m_series.size()), 1);
    // Whatever the plan says, there is a page for each group of lines, and at least one, so an
    // attendance without items still prints its header, contractor and totals.
    m_plano.paginas = std::max({m_plano.paginas, static_cast<int>(m_porPagina.size()), 1});
    // Requests or serial dates can need more pages than the lines do. The added pages have empty
    // line lists, so each page number has an entry to look up.
    m_porPagina.resize(m_plano.paginas);
    size_t maior = 1;
    for (size_t pg = 0; pg < m_porPagina.size(); ++pg) {
        // The longest page decides how many line slots are offered on each page. With pages of
        // seven and three lines, each page is offered seven slots and the second refuses the last
        // four.
        maior = std::max(maior, m_porPagina[pg].size());
        for (int k : m_porPagina[pg]) m_itens[k].pagina = static_cast<int>(pg) + 1;
    }
    // Both counting queries are closed before the new QTDE is set, so that the next time they open
    // they count for this guide and not for the one before.
    m_paginasQ->close();
    m_paginasQ->setParam(QStringLiteral("QTDE"), m_plano.paginas);
    m_vagasQ->close();
    m_vagasQ->setParam(QStringLiteral("QTDE"), static_cast<int>(maior));
}

// Runs the readers in the one order that works and then lays out the result. Each call reads the
// database again, so a document reflects the attendance as it stands at that moment.
Document TFichaTissSADT::Documento()
{
    // Every print starts from nothing: no value, image or filter of the last one.
    reinicia();
    leAtendimento();
    // The opener's choice stands when there is one. This has to happen before leProfissionais and
    // cabecalhoPorGuia, which look the professional up by this code.
    if (w_MedResp == 0) w_MedResp = m_cab.value(QStringLiteral("MEDRESP")).toInt();
    leItens();
    leMatMed();
    lePedidos();
    leProfissionais();
    leImagens();
    cabecalhoPorGuia();
    // Drops only the printed lines, and does it after everything has been read. The totals, the
    // team and the serial dates still come from the items.
    if (semExecutados) m_impressos.clear();
    planeja();
    m_relatorio->title = QStringLiteral("Guia SP/SADT");
    return m_relatorio->layout();
}

// Lays the guide out anew instead of reusing a document made earlier, so the file holds what the
// database has now.
bool TFichaTissSADT::exportPdf(const QString& arquivo, QString* erro) { return report::exportPdf(Documento(), arquivo, erro); }

// ---------------------------------------------------------------------------
// Layout

void TFichaTissSADT::monta()
{
    // Called once, by the constructor, when there is no attendance yet. What varies from print to
    // print therefore has to go into an expression or a beforePrint hook; a label written here
    // keeps its text for each later guide.
    Report& r = *m_relatorio;
    if (m_layout == Layout::Tiss2) r.setPage(Paper::A4, Orientation::Landscape, {15, 8, 12, 10});
    else r.setPage(Paper::A4, Orientation::Landscape, {10, 4, 10, 4});
    // Each record of this query is one page of the guide, and its first column is the page number
    // that paginaDoDetalhe reads.
    r.setDataSet(m_paginasQ.get());
    cabecalho(r);
    pedidosEExecutante(r);
    linhas(r);
    rodape(r);
}


namespace {

// A row of numbered boxes across the band; a width of 0 takes what is left.
struct SadtCaixa {
    // Millimetres. Boxes with 0 share evenly what the fixed ones leave. An empty valor is allowed
    // and gives a framed box with only its caption, as the signature boxes need.
    double w;
    QString rotulo;
    std::function<QString()> valor;
};

// Places the boxes side by side from the left edge and returns the y of the next row. On 200 mm,
// widths of 50, 0, 30 and 0 give the two free boxes 60 mm each. A row at y 12 with hv 4.5 ends at
// 19.5 and the next one starts at 19.8.
double sadtCaixas(Band& b, double y, double L, const std::vector<SadtCaixa>& cx, double hv = 4.5)
{
    double fixo = 0;
    int livres = 0;
    for (const SadtCaixa& c : cx) {
        fixo += c.w;
        if (c.w <= 0) ++livres;
    }
    const double resto = livres ? (L - fixo) / livres : 0;
    double x = 0;
    for (const SadtCaixa& c : cx) {
        const double w = c.w > 0 ? c.w : resto;
        if (c.valor) sadtCaixa(b, x, y, w, hv, c.rotulo, c.valor);
        else sadtCaixa(b, x, y, w, hv, c.rotulo, [] { return QString(); });
        x += w;
    }
    return y + 3 + hv + 0.3;
}

// A null date gives a blank box; a filled one loses its time part.
QString sadtData(const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// Builds the page header: the logos, title and numbers, then the rows of boxes for insurer,
// patient and requester. The oldest layout has its own rows and returns early; the other two share
// theirs, apart from the patient's row.
void TFichaTissSADT::cabecalho(Report& r)
{
    const SadtMedidas m = sadtMedidas(m_layout);
    const double L = r.page().bodyWidth();
    const bool antigo = m_layout == Layout::Tiss2, v4 = m_layout == Layout::v4_01_00;
    Band& b = r.addBand(BandType::PageHeader, m.cab);
    // Placed with an empty image, because the logos are not read until a guide is made. The hook
    // below fills them in for each page.
    m_imLogoConv = &b.addImage(0, 0, 30, 11, QImage());
    m_imLogoEmp = &b.addImage(L - 30, 0, 30, 11, QImage());
    b.beforePrint = [this](Band&) {
        m_imLogoConv->image = m_logoConvenio;
        m_imLogoEmp->image = m_ocultaLogo ? QImage() : m_logoEmpresa;
        // The signature item exists only in the two later layouts and is created further down in
        // this method. The hook reads the pointer when the page prints, so the order of creation
        // does not matter, but the oldest layout leaves it null.
        if (m_imAssSol) m_imAssSol->image = m_assinaturaSol;
        return true;
    };
    const Font titulo(QStringLiteral("Times New Roman"), 10, true);
    b.addLabel(32, 0.5, L - 140, 4.5, QStringLiteral("GUIA DE SERVIÇO PROFISSIONAL/SERVIÇO AUXILIAR DE"), titulo).align = Align::Center;
    b.addLabel(32, 5, L - 140, 4.5, QStringLiteral("DIAGNÓSTICO E TERAPIA - SP/SADT"), titulo).align = Align::Center;
    const double xn = L - 106;
    b.addLabel(xn, 0.3, 44, 3, antigo ? QStringLiteral("2- Nº") : QStringLiteral("2- Nº Guia no Prestador"), kSadtRotulo);
    Item& n2 = b.addExpression(xn, 3.2, 44, 5, [this, antigo] {
        // The oldest layout prints the guide's number here, made for the page when totals go by
        // page. The later layouts print the attendance code and show the guide's number in box 7.
        return antigo ? (modoPagina() ? regrastiss::guiaDaPagina(m_guia, pagina()) : m_guia) : QString::number(atendimento);
    });
    n2.font = Font(QStringLiteral("Arial"), 10, true);
    if (antigo) b.addExpression(xn, 8.3, 44, 3, [this] { return QStringLiteral("C.P.S. ") + QString::number(atendimento); }).font = kSadtValor;
    if (!antigo) {
        Item& pg = b.addExpression(xn, 8.3, 44, 3, [this] { return QStringLiteral("Pág: %1/%2").arg(pagina()).arg(m_plano.paginas); });
        pg.font = kSadtValor;
    }
    // These helpers turn a column name into an expression that reads it when the box prints. They
    // keep only the pointer to the name, so they must be given string literals, which last as long
    // as the program; the text of a temporary would be gone by then.
    const auto c = [this](const char* n) { return [this, n] { return h(n); }; };
    const auto d = [this](const char* n) { return [this, n] { return sadtData(m_cab.value(QLatin1String(n))); }; };
    double y = 12;
    if (antigo) {
        y = sadtCaixas(b, y, L,
                       {{30, QStringLiteral("1-Registro ANS"), [this] { return cv("ANS"); }},
                        {45, QStringLiteral("3-Nº Guia Principal"),
                         [this] {
                             // For these insurers the box shows the authorization, and only with
                             // the parameter on; otherwise it is blank. The other insurers get the
                             // attendance's A_GUIA.
                             if (bradesco()) return LeParametro(QStringLiteral("Bradesco2010")) == QLatin1String("S") ? h("AUTORIZA") : QString();
                             return h("A_GUIA");
                         }},
                        {32, QStringLiteral("4 -Data da Autorização"), d("DATAAUTORIZA")},
                        {40, QStringLiteral("5 -Senha"), c("AUTORIZA")},
                        {32, QStringLiteral("6 -Data Validade da Senha"), d("VALIDGUIA")},
                        {0, QStringLiteral("7 -Data de Emissão da Guia"), [this] {
                             // The parameter chooses between the billing date and the attendance's
                             // own date, and it is read when the page prints.
                             return sadtData(m_cab.value(LeParametro(QStringLiteral("DataEmissaoSADTFatura")) == QLatin1String("S")
                                                             ? QStringLiteral("A_DATAFAT")
                                                             : QStringLiteral("A_DATA")));
                         }}});
        sadtSecao(b, y, L, QStringLiteral("Dados do Beneficiário"));
        y = sadtCaixas(b, y + 3.4, L,
                       {{45, QStringLiteral("8 -Número da Carteira"), c("MATRICULA")},
                        {50, QStringLiteral("9 -Plano"), [this] { return guiastiss::plano(m_tipo, h("CONVENIO").toInt(), h("PLANO").toInt()); }},
                        {32, QStringLiteral("10 -Validade da Carteira"), d("A_VALIDADE")},
                        {0, QStringLiteral("11 -Nome"), c("A_NOME")},
                        {45, QStringLiteral("12 -Nº do Cartão Nacional de Saúde"), c("CARTAO")}});
        sadtSecao(b, y, L, QStringLiteral("Dados do Contratado Solicitante"));
        y = sadtCaixas(b, y + 3.4, L,
                       {{38, QStringLiteral("13 -Código na Operadora / CNPJ / CPF"), [this] { return m_cnpjSol; }},
                        {0, QStringLiteral("14 -Nome do Contratado"), [this] { return m_razaoSol; }},
                        {28, QStringLiteral("15 - Código CNES"),
                         [this] {
                             // Queried when the box prints, since cabecalhoPorGuia keeps the
                             // requester's name but not the CNES.
                             return texto(guiastiss::linha(QStringLiteral("SELECT CNES FROM SOLICITANTE WHERE CNPJ = :C"),
                                                           {{QStringLiteral("C"), h("SOLCNPJ")}})
                                              .value(QStringLiteral("CNES")));
                         }},
                        {0, QStringLiteral("16 - Nome do Profissional Solicitante"), [this] { return m_medicoSol; }}});
        y = sadtCaixas(b, y, L,
                       {{62, QStringLiteral("17 - Conselho Profissional"), [this] { return m_conselhoSol; }},
                        {30, QStringLiteral("18 - Número no Conselho"), c("SOLCREMEB")},
                        {12, QStringLiteral("19 - UF"), c("UFCREMEBSOL")},
                        {24, QStringLiteral("20 -Código CBOS"), [this] { return m_cboSol; }},
                        {30, QStringLiteral("21 -Data da Solicitação"), d("SOLDATA")},
                        {26, QStringLiteral("22 -Carácter da Solicitação"),
                         [this] { return h("CODIGOPLA").toInt() < 2 ? QStringLiteral("E") : QStringLiteral("U"); }},
                        {18, QStringLiteral("23 -CID 10"), c("A_CID")},
                        {0, QStringLiteral("24 -Indicação Clínica"), [this] { return m_cid; }}});
        return;
    }
    y = sadtCaixas(b, y, L,
                   {{30, QStringLiteral("1- Registro ANS"), [this] { return cv("ANS"); }},
                    {45, QStringLiteral("3-Número da Guia Principal"), c("GUIAPRINCIPAL")},
                    {30, QStringLiteral("4 -Data Autorização"), d("DATAAUTORIZA")},
                    {40, QStringLiteral("5 -Senha"), c("AUTORIZA")},
                    {34, QStringLiteral("6 -Data de Validade da Senha"), d("VALIDGUIA")},
                    {0, QStringLiteral("7 -Número de Guia Atribuido pela Operadora"),
                     [this] { return modoPagina() ? regrastiss::guiaDaPagina(m_guia, pagina()) : m_guia; }}});
    sadtSecao(b, y, L, QStringLiteral("Dados do beneficiário"));
    // The two layouts differ in more than the boxes. The 4.01.00 one takes the card's validity
    // from the patient record and adds the social name; the other takes the validity stored with
    // the attendance and prints the national health card.
    if (v4)
        y = sadtCaixas(b, y + 3.4, L,
                       {{45, QStringLiteral("8 -Número da Carteira"), c("MATRICULA")},
                        {30, QStringLiteral("9 -Validade da Carteira"), [this] { return sadtData(m_cab.value(QStringLiteral("VALIDADE"))); }},
                        {0, QStringLiteral("10 -Nome"), c("A_NOME")},
                        {26, QStringLiteral("12-Atendimento a RN"), [this] { return m_rn; }},
                        {0, QStringLiteral("89 -Nome Social"), c("APELIDO")}});
    else
        y = sadtCaixas(b, y + 3.4, L,
                       {{45, QStringLiteral("8 -Número da Carteira"), c("MATRICULA")},
                        {30, QStringLiteral("9 -Validade da Carteira"), d("A_VALIDADE")},
                        {0, QStringLiteral("10 -Nome"), c("A_NOME")},
                        {45, QStringLiteral("11 - Cartão Nacional de Saúde"), c("CARTAO")},
                        {26, QStringLiteral("12-Atendimento a RN"), [this] { return m_rn; }}});
    sadtSecao(b, y, L, QStringLiteral("Dados do Contratado Solicitante"));
    y = sadtCaixas(b, y + 3.4, L,
                   {{38, QStringLiteral("13 -Código na Operadora "), [this] { return m_cnpjSol; }},
                    {0, QStringLiteral("14 -Nome do Contratado"), [this] { return m_razaoSol; }},
                    {0, QStringLiteral("15 - Nome do Profissional Solicitante"), [this] { return m_medicoSol; }}});
    // Kept because the signature image is placed over this row after y has moved on to the next
    // one.
    const double y20 = y;
    y = sadtCaixas(b, y, L,
                   {{30, QStringLiteral("16 - Conselho Profissional"), [this] { return m_conselhoSol; }},
                    {34, QStringLiteral("17- Número no Conselho"), c("SOLCREMEB")},
                    {14, QStringLiteral("18 -UF"), c("UFCREMEBSOL")},
                    {26, QStringLiteral("19 -Código CBO"), [this] { return m_cboSol; }},
                    {0, QStringLiteral("20-Assinatura do Profissional Solicitante"), nullptr}});
    // Boxes 16 to 19 take 104 mm, so box 20 begins there and the image, from 130 to 190 mm, lies
    // inside it. It starts 2.8 mm down, below the caption.
    m_imAssSol = &b.addImage(130, y20 + 2.8, 60, 4.4, QImage());
    sadtSecao(b, y, L, QStringLiteral("Dados da Solicitação / Procedimentos e Exames Solicitados"));
    sadtCaixas(b, y + 3.4, L,
               {{40, QStringLiteral("21-caráter do Atendimento"), [this] { return regrastiss::caraterAtendimento(h("CODIGOPLA").toInt(), h("ORIGEM")); }},
                {34, QStringLiteral("22-Data da Solicitação"), d("SOLDATA")},
                {0, QStringLiteral("23 -Indicação Clinica "), [this] { return m_cid; }}});
}

// The page that the detail record stands for, read from the counting query rather than from the
// report's page number, which the header and footer use. Before the query has a record it answers
// 1, so that the offsets built on it start at the first entry.
int TFichaTissSADT::paginaDoDetalhe() const
{
    return m_paginasQ->active() && m_paginasQ->recNo() >= 0 ? m_paginasQ->field(0)->asInteger() : 1;
}

// Builds what stands between the header and the executed lines: the captions and five rows of
// requests, the executing contractor, and the captions of the line columns.
void TFichaTissSADT::pedidosEExecutante(Report& r)
{
    const SadtMedidas m = sadtMedidas(m_layout);
    const double L = r.page().bodyWidth();
    const bool antigo = m_layout == Layout::Tiss2;
    // Captions of the requested procedures (fields 24 to 28; 25 to 29 in the oldest layout).
    Band& col = r.addBand(BandType::ColumnHeader, m.colunas);
    // The two quantity columns take the last 36 mm: 17 for the first, 1 between them and 18 for
    // the second. The description runs from 44 mm to 1 mm before them, so it is the column that
    // grows with the page.
    const double xq = L - 36;
    // One table serves the captions and the cells below, which keeps them in line. Each column
    // carries two captions, because the oldest layout numbers its fields one higher.
    const struct {
        double x, w;
        const char* t4;
        const char* ta;
    } cols[] = {{5, 13, "24-Tabela", "25-Tabela"},
                {19, 24, "25-Codigo do Procedimento", "26-Codigo do Procedimento"},
                {44, xq - 45, "26 - Descrição", "27 - Descrição"},
                {xq, 17, "27- Qtde.Solic.", "28 - Quant. Sol."},
                {xq + 18, 18, "28 -Qtde. Aut.", "29 -Quant Autoriz"}};
    for (int k = 0; k < 5; ++k) col.addLabel(cols[k].x, 0.5, cols[k].w, 3, QString::fromUtf8(antigo ? cols[k].ta : cols[k].t4), kSadtRotulo);

    // One detail a page: its requests, then the executing contractor.
    Band& ped = r.addBand(BandType::Detail, m.pedidos);
    // Each record starts a page, which is what makes a record's number equal to its page. The
    // planned line lists are indexed by that number.
    ped.forceNewPage = true;
    const double alt = 4.6;
    for (int row = 0; row < 5; ++row) {
        const double y = row * alt;
        ped.addLabel(0, y + 0.4, 5, 3.5, QString::number(row + 1) + QLatin1Char('-'), kSadtValor);
        const auto val = [this, row](int cel) {
            return [this, row, cel]() -> QString {
                // Five requests a page, going on from the page before: the first row of page 2 is
                // (2 - 1) * 5 + 0 = 5, the sixth request. Past the end of the list the row prints
                // blank, with its number and rule still there.
                const size_t k = static_cast<size_t>((paginaDoDetalhe() - 1) * 5 + row);
                if (k >= m_pedidos.size()) return QString();
                const Pedido& p = m_pedidos[k];
                switch (cel) {
                case 0: return p.tabela;
                case 1: return p.codigo;
                case 2: return p.nome;
                case 3: return p.qtdeSol;
                default: return p.qtdeAut;
                }
            };
        };
        for (int k = 0; k < 5; ++k) {
            Item& i = ped.addExpression(cols[k].x, y + 0.3, cols[k].w, alt - 0.4, val(k));
            i.font = kSadtValor;
            // Only the description wraps; the quantities in the last two columns are aligned to
            // the right.
            i.wordWrap = k == 2;
            if (k >= 3) i.align = Align::Right;
        }
        ped.addShape(0, y + alt - 0.1, L, 0, ShapeType::HorizontalLine, 0.1);
    }

    // Attached to the request rows as a child band, so the contractor's data and the line captions
    // follow them on each page.
    Band& ex = ped.addChild(m.executante);
    const auto c = [this](const char* n) { return [this, n] { return h(n); }; };
    double y = 0;
    sadtSecao(ex, y, L, QStringLiteral("Dados do Contratado Executante"));
    if (antigo) {
        y = sadtCaixas(ex, y + 3.4, L,
                       {{45, QStringLiteral("30 - Código na Operadora / CNPJ / CPF"), [this] { return m_cnpjExec; }},
                        {0, QStringLiteral("31 - Nome do Contratado"), [this] { return m_nomeExec; }},
                        {12, QStringLiteral("32-T.L."), [] { return guiastiss::logradouro(); }},
                        {0, QStringLiteral("33-34-35-Logradouro - Número - Complemento"),
                         [] { return guiastiss::campo(DadosEmpresa()->Empresas, "ENDERECO"); }}});
        y = sadtCaixas(ex, y, L,
                       {{0, QStringLiteral("36 - Município"), [] { return guiastiss::campo(DadosEmpresa()->Empresas, "CIDADE"); }},
                        {12, QStringLiteral("37 - UF"), [] { return guiastiss::campo(DadosEmpresa()->Empresas, "UF"); }},
                        {22, QStringLiteral("38 - Cód. IBGE"), [] { return guiastiss::campo(DadosEmpresa()->Empresas, "CIDADEIBGE"); }},
                        {22, QStringLiteral("39 - CEP"), [] { return guiastiss::campo(DadosEmpresa()->Empresas, "CEP"); }},
                        {24, QStringLiteral("40- Código CNES"), [] { return guiastiss::campo(DadosEmpresa()->Empresas, "CNES"); }},
                        {47, QStringLiteral("40a - Código na Operadora / CPF do exec. complementar"), [this] { return m_exec.operadora; }},
                        {0, QStringLiteral("41-Nome do Profissional Executante/Complementar"), [this] { return m_exec.nome; }}});
        y = sadtCaixas(ex, y, L,
                       {{30, QStringLiteral("42 - Conselho Profissional "), [this] { return m_exec.conselho; }},
                        {30, QStringLiteral("43 - Número Conselho"), [this] { return m_exec.numero; }},
                        {12, QStringLiteral("44 - UF"), [this] { return m_exec.uf; }},
                        {22, QStringLiteral("45 - Código CBO S"), [this] { return m_exec.cbo; }},
                        {0, QStringLiteral(" 45a - Grau de Participação"), [this] { return m_exec.grau; }},
                        {26, QStringLiteral("46-Tipo Atendimento"), c("TIPOATENDIMENTOTISS")},
                        {26, QStringLiteral("47-Indicação de Acidente"), c("INDICAACIDENTE")},
                        {22, QStringLiteral("48-Tipo de Saída"), [this] { return guiastiss::tipoSaida(h("TIPOSAIDA"), h("MOTIVO")); }},
                        {22, QStringLiteral("49 -Tipo de Doença"), c("TIPODOENCA")},
                        {24, QStringLiteral("50 -Tempo de Doença"), [this] {
                             // Time and unit are joined by a slash, as in "5/M". Without a time
                             // the box stays blank, even if a unit was entered.
                             return h("TEMPODOENCA").isEmpty() ? QString() : h("TEMPODOENCA") + QLatin1Char('/') + h("TEMPODOENCAUND");
                         }}});
    } else {
        y = sadtCaixas(ex, y + 3.4, L,
                       {{45, QStringLiteral("29 - Código na Operadora"), [this] { return m_cnpjExec; }},
                        {0, QStringLiteral("30- Nome do Contratado"), [this] { return m_nomeExec; }},
                        {30, QStringLiteral("31- Código CNES"), [] { return guiastiss::campo(DadosEmpresa()->Empresas, "CNES"); }}});
        sadtSecao(ex, y, L, QStringLiteral("Dados do Atendimento "));
        std::vector<SadtCaixa> at{{32, QStringLiteral("32-Tipo de Atendimento"), c("TIPOATENDIMENTOTISS")},
                                  {0, QStringLiteral("33-Indicação de Acidente (acidente ou doença relacionada)"), c("INDICAACIDENTE")},
                                  {28, QStringLiteral("34-Tipo de consulta"), c("PRENATAL")},
                                  {0, QStringLiteral("35-Motivo do Encerramento do Atendimento"), c("TIPOSAIDA")}};
        // The two added boxes take 66 mm, which comes out of the two boxes of free width in this
        // row, 33 mm from each.
        if (m_layout == Layout::v4_01_00) {
            at.push_back({36, QStringLiteral("91 - Regime de Atendimento"), [this] { return regrastiss::regimeAtendimento(h("CODIGOPLA").toInt()); }});
            at.push_back({30, QStringLiteral("92- Saúde Ocupacional"), nullptr});
        }
        y = sadtCaixas(ex, y + 3.4, L, at);
    }
    sadtSecao(ex, y, L, QStringLiteral("Dados da Execução /Procedimentos e Exames realizados"));
    y += 3.4;
    const char* titulos4[] = {"36-Data", "37- Hora Inicial", "38-Hora Final", "39-Tabela", "40-Código Procedimento", "41-Descrição",
                              "42-Qtde.", "43-Via", "44-Tec.", "45-Fator Red./Acresc.", "46-Valor Unitário R$", "47-Valor Total R$"};
    const char* titulosA[] = {"51-Data", "52-Inicio", "53-Final", "54-Tabela", "55-Código", "56-Descrição do Procedimento",
                              "57-Qtde", "58-Via", "59-Tec.", "60%-Red/Acresc", "61-Valor Unitário R$", "62-Valor Total R$"};
    // The same columns that linhas gives its cells, so the captions stand over their values.
    const std::vector<std::pair<double, double>> cx = colunasLinha(L);
    for (int k = 0; k < 12; ++k) {
        Item& t = ex.addLabel(cx[k].first, y, cx[k].second, 3.2, QString::fromUtf8(antigo ? titulosA[k] : titulos4[k]),
                              kSadtRotulo);
        // Quantity, unit value and line value are aligned to the right, as their cells are.
        if (k == 6 || k >= 10) t.align = Align::Right;
    }
}

// The left edge and width of the twelve line columns, shared by the captions, the cells and the
// height measuring. The description takes what the others leave: on a width of 277 mm it gets
// 108.5 mm, the quantity starts at 180.5 mm and the last column ends at 275 mm. A change to a
// fixed width has to be made in the 168.5 too.
std::vector<std::pair<double, double>> TFichaTissSADT::colunasLinha(double L)
{
    // Date, start, end, table, code, description, quantity, route,
    // technique, factor, unit value, line value.
    const double desc = L - 168.5;
    std::vector<std::pair<double, double>> c{{0, 16}, {16.5, 13}, {30, 12}, {42.5, 8}, {51, 20}, {71.5, desc}};
    double x = 71.5 + desc + 0.5;
    for (double w : {10.0, 8.0, 8.0, 19.0, 23.5, 23.5}) {
        c.push_back({x, w});
        x += w + 0.5;
    }
    return c;
}

// Builds the one band that prints the executed lines. It is offered as many slots as the fullest
// page needs, and its beforePrint hook matches each slot to a line of the current page or refuses
// it.
void TFichaTissSADT::linhas(Report& r)
{
    const SadtMedidas m = sadtMedidas(m_layout);
    const double L = r.page().bodyWidth();
    Band& l = r.addSubDetail(m.linha, m_vagasQ.get());
    // Lets a wrapped description make the line taller; preparaLinha has already counted that
    // height for the paging.
    l.autoStretch = true;
    const std::vector<std::pair<double, double>> cx = colunasLinha(L);
    // One record for each cell whose box is moved to fit its text. coluna and align keep the
    // cell's original place, because the item's own values are overwritten line by line.
    struct Celula {
        Item* item;
        QRectF coluna;
        Align align;
        std::function<QString(const ItemGuia&)> texto;
        QString atual;   // the value of the line being printed
    };
    // Shared by the hook and the cell expressions, which go on using it after this method has
    // returned.
    auto celulas = std::make_shared<std::vector<Celula>>();
    const auto cel = [&](int k, std::function<QString(const ItemGuia&)> f, Align a = Align::Left) {
        // The function is copied into the expression, since cel and its arguments are gone by the
        // time a line prints. Without a current line the cell is blank.
        Item& i = l.addExpression(cx[k].first, 0.3, cx[k].second, m.linha - 0.6, [this, f] { return m_linha ? f(*m_linha) : QString(); });
        i.font = kSadtLinha;
        i.align = a;
        // The one-line cells that stand at a side of their column: their
        // value is read once a line, where their box is placed.
        if (k != 5 && a != Align::Center) {
            // The cell remembers its position and not an address, because the vector may move its
            // elements while the remaining cells are being added.
            const size_t n = celulas->size();
            celulas->push_back({&i, i.rect, a, f, {}});
            i.expression = [celulas, n] { return (*celulas)[n].atual; };
        }
        return &i;
    };
    l.beforePrint = [this, m, celulas](Band& band) {
        const int pg = paginaDoDetalhe();
        // The slot number counts from 1 in the query and from 0 in the page's list.
        const size_t vaga = static_cast<size_t>(m_vagasQ->field(0)->asInteger() - 1);
        // Returning false leaves the slot out. It happens on pages with fewer lines than the
        // fullest one, and on pages that exist only for requests or serial dates.
        if (pg < 1 || pg > static_cast<int>(m_porPagina.size()) || vaga >= m_porPagina[pg - 1].size()) return false;
        m_linha = &m_itens[m_porPagina[pg - 1][vaga]];
        // Set back for each line, so that a tall line before it does not pass its height on.
        band.height = m.linha;
        // A figure's first or last glyph has its ink at the very side of its
        // column, where the printer would cut it: a value that fits its column
        // is drawn centred in a box a margin wider than itself on each side,
        // at the place the column's alignment gives it, so it prints where it
        // always did and whole. A value wider than its column keeps the
        // column, to be fitted to it.
        constexpr double margem = 0.2;
        for (Celula& c : *celulas) {
            c.atual = c.texto(*m_linha);
            const QString& t = c.atual;
            const double w = metrics::textWidth(t, kSadtLinha);
            // Half a blank is kept free, so a value that only just fits counts as too wide. Such a
            // value, like an empty one, gets the cell's original box and alignment back, which a
            // line before it may have changed.
            if (t.isEmpty() || w > c.coluna.width() - metrics::textWidth(QStringLiteral(" "), kSadtLinha) / 2) {
                c.item->rect = c.coluna;
                c.item->align = c.align;
                continue;
            }
            // For a value 4 mm wide in a right-aligned column ending at 200 mm, x is 196 and the
            // box runs from 195.8 to 200.2 mm. Centred in it, the text still ends at 200.
            const double x = c.align == Align::Right ? c.coluna.right() - w : c.coluna.left();
            c.item->rect = QRectF(x - margem, c.coluna.top(), w + 2 * margem, c.coluna.height());
            c.item->align = Align::Center;
        }
        return true;
    };
    cel(0, [](const ItemGuia& i) { return i.data.toString(QStringLiteral("dd/MM/yyyy")); });
    // The " a" joins the start to the end time in the next column, so the two read as "08:30 a
    // 09:10".
    cel(1, [](const ItemGuia& i) { return i.horaIni.isEmpty() ? QString() : i.horaIni + QStringLiteral(" a"); });
    cel(2, [](const ItemGuia& i) { return i.horaFim; });
    cel(3, [](const ItemGuia& i) { return i.tabela; });
    cel(4, [](const ItemGuia& i) { return i.codigo; });
    cel(5, [](const ItemGuia& i) { return i.descricao; })->wordWrap = true;
    // Up to ten significant digits and no padding zeros: 2 prints as "2" and 1.5 as "1.5".
    cel(6, [](const ItemGuia& i) { return QString::number(i.quantidade, 'g', 10); }, Align::Right);
    cel(7, [](const ItemGuia& i) { return i.letraVia; }, Align::Center);
    cel(8, [](const ItemGuia& i) { return i.tecnica; }, Align::Center);
    cel(9, [](const ItemGuia& i) { return i.fator; }, Align::Center);
    cel(10, [](const ItemGuia& i) { return i.unitario; }, Align::Right);
    cel(11, [](const ItemGuia& i) { return i.total; }, Align::Right);
}

// Gives the text of one total box. The number is this switch's own: 0 procedures, 1 rates, 2
// materials, 3 OPME, 4 medicines, 5 gases, 6 daily rates, anything else the general total. Since
// the box is evaluated as the footer prints, it can tell which page it is on.
QString TFichaTissSADT::totalDaPagina(int caixa) const
{
    const int pg = pagina();
    const bool porPagina = modoPagina();
    // Film is moved between boxes for insurer type 25 and totals go by page for type 29, so the
    // two modes cannot meet in one guide.
    const bool filme = m_tipo == 25 && !LeParametro(QStringLiteral("FilmeMediservice")).isEmpty();
    double daPagina = 0;
    if (porPagina && pg <= static_cast<int>(m_porPagina.size()))
        for (int k : m_porPagina[pg - 1]) daPagina += m_itens[k].valor;
    // In page mode the totals that are not procedures stand on page 1 only. With lines worth 300
    // and 200 on two pages and rates of 50, page 1 totals 350 and page 2 totals 200, so the pages
    // add up to 550 and the rates are counted once.
    const bool zero = porPagina && pg > 1;
    switch (caixa) {
    case 0: return regrastiss::moeda(porPagina ? daPagina : filme ? m_tot.hon - m_tot.filme : m_tot.hon);
    case 1: return regrastiss::moeda(zero ? 0 : m_tot.tax);
    // Takes in the film that case 0 takes out. With procedures of 100, film of 20 and materials of
    // 30, the boxes show 80 and 50, and together they still make 130.
    case 2: return regrastiss::moeda(zero ? 0 : filme ? m_tot.mat + m_tot.filme : m_tot.mat);
    case 3: return regrastiss::moeda(zero ? 0 : m_tot.opme);
    case 4: return regrastiss::moeda(zero ? 0 : m_tot.med);
    case 5: return regrastiss::moeda(zero ? 0 : m_tot.gases);
    case 6: return regrastiss::moeda(zero ? 0 : m_tot.diarias);
    default:
        if (!porPagina) return regrastiss::moeda(m_tot.geral());
        return regrastiss::moeda(pg == 1 ? daPagina + m_tot.tax + m_tot.mat + m_tot.opme + m_tot.med + m_tot.diarias + m_tot.gases
                                         : daPagina);
    }
}

// Builds the page footer from the top down: the team (not in the oldest layout), the serial dates,
// the remarks, the totals and the signatures. Its height was fixed beforehand in sadtMedidas, and
// a row added here has to be allowed for there.
void TFichaTissSADT::rodape(Report& r)
{
    const SadtMedidas m = sadtMedidas(m_layout);
    const double L = r.page().bodyWidth();
    const bool antigo = m_layout == Layout::Tiss2;
    Band& f = r.addBand(BandType::PageFooter, m.rodape);
    double y = 0;
    if (!antigo) {
        sadtSecao(f, y, L, QStringLiteral("Identificação do(s) Profissionais Executante(s)"));
        y += 3.4;
        // The 0 marks the name's column, which takes what the others leave: they add up to 134 mm,
        // so on a width of 277 mm the name gets 143 mm.
        const double w[] = {12, 14, 34, 0, 14, 30, 10, 20};
        const char* t[] = {"48-Seq.Ref", "49-Grau Part.", "50-Código na Operadora/CPF", "51-Nome do Profissional", "52-C Prof.",
                           "53-Número no Conselho", "54-UF", "55-Código CBO"};
        double resto = L;
        for (double v : w) resto -= v;
        std::vector<std::pair<double, double>> cx;
        double x = 0;
        for (double v : w) {
            const double ww = v > 0 ? v : resto;
            cx.push_back({x, ww});
            x += ww;
        }
        for (int k = 0; k < 8; ++k) f.addLabel(cx[k].first + 0.5, y, cx[k].second - 1, 3, QString::fromUtf8(t[k]), kSadtRotulo);
        y += 3;
        for (int row = 0; row < 4; ++row) {
            // Starts at 1 because the first column, the reference number, prints only its caption.
            for (int k = 1; k < 8; ++k) {
                Item& i = f.addExpression(cx[k].first + 0.5, y + row * 3.6, cx[k].second - 1, 3.4, [this, row, k]() -> QString {
                    // Four professionals a footer; later pages go on with the next ones.
                    const size_t n = static_cast<size_t>((pagina() - 1) * 4 + row);
                    // The index goes on from page to page: the first row of page 2 is entry 4.
                    // leProfissionais counts in the same fours when it gives the first row of a
                    // footer its special rules.
                    if (n >= m_equipe.size()) {
                        // Row 1 of an empty footer shows the company's state.
                        return row == 0 && k == 6 && n == static_cast<size_t>((pagina() - 1) * 4)
                                   ? guiastiss::campo(DadosEmpresa()->Empresas, "UF")
                                   : QString();
                    }
                    const Profissional& p = m_equipe[n];
                    switch (k) {
                    case 1: return p.grau;
                    case 2: return p.operadora;
                    case 3: return p.nome;
                    case 4: return p.conselho;
                    case 5: return p.numero;
                    case 6: return p.uf;
                    default: return p.cbo;
                    }
                });
                i.font = kSadtValor;
            }
            f.addShape(0, y + row * 3.6 + 3.5, L, 0, ShapeType::HorizontalLine, 0.1);
        }
        y += 4 * 3.6 + 0.4;
    }
    // Serial procedures: ten dates a page, numbered on across the pages.
    f.addShape(0, y, L, 10, ShapeType::Rectangle, 0.15);
    f.addLabel(0.6, y + 0.2, L - 1.2, 2.6,
               antigo ? QStringLiteral("63-Data e Assinatura de Procedimentos em Série")
                      : QStringLiteral("56-Data de Realização de Procedimentos em Série"),
               kSadtRotulo);
    // Each slot is its number and, after it, its date and rule: a blank
    // slot's date and rule stand alike on every page, so that a PDF of many
    // pages writes them once. The dates start where a number of five
    // digits would end.
    const double numero = metrics::textWidth(regrastiss::serieNumero(99999), kSadtSerie);
    // A number is drawn centred in a box a margin wider than itself on each
    // side, beginning where its slot begins: a first figure whose ink meets
    // the slot's side prints there whole, without a clip.
    struct Numero {
        // vaga keeps the slot's original place, and the hook measures from it each time. Measuring
        // from the item's current box would shift the number a little further on each page.
        Item* item;
        QRectF vaga;
        QString atual;   // the number of the page being printed
    };
    auto numeros = std::make_shared<std::vector<Numero>>();
    for (int s = 0; s < 10; ++s) {
        // Two rows of five slots. Slot 7, for instance, is the third of the second row: 7 % 5 = 2
        // and 7 / 5 = 1 in whole numbers.
        const double x = 1 + (s % 5) * (L / 5), ys = y + 3 + (s / 5) * 3.4, w = L / 5 - 2;
        // Reads the number that the footer's hook has just stored, so that the text printed is the
        // very one whose width was measured for the box.
        Item& num = f.addExpression(x, ys, numero + 0.3, 3.2, [numeros, s] { return (*numeros)[static_cast<size_t>(s)].atual; });
        num.font = kSadtSerie;
        numeros->push_back({&num, num.rect, {}});
        Item& resto = f.addExpression(x + numero, ys, w - numero, 3.2, [this, s] {
            // Slot 0 of page 2 stands for entry 10, the eleventh date; the hook below adds 1 to
            // the same sum for the number printed beside it. Slots past the last date print the
            // blank form.
            const int n = (pagina() - 1) * 10 + s;
            return n < static_cast<int>(m_series.size()) ? regrastiss::serieRestoComData(m_series[n]) : regrastiss::serieRestoVazio();
        });
        resto.font = kSadtSerie;
    }
    // Renumbers the ten slots for the page and fits each number's box to its new width, since a
    // number grows with its digits from page to page.
    f.beforePrint = [this, numeros](Band&) {
        constexpr double margem = 0.2;
        for (size_t s = 0; s < numeros->size(); ++s) {
            Numero& n = (*numeros)[s];
            n.atual = regrastiss::serieNumero((pagina() - 1) * 10 + static_cast<int>(s) + 1);
            const double w = metrics::textWidth(n.atual, kSadtSerie);
            n.item->rect = QRectF(n.vaga.left() - margem, n.vaga.top(), w + 2 * margem, n.vaga.height());
            n.item->align = Align::Center;
        }
        return true;
    };
    y += 10.3;
    if (antigo)
        y = sadtCaixas(f, y, L, {{0, QStringLiteral("64-Observação"), [this] { return guiastiss::textoSimples(h("OBSCPS")); }}});
    else
        y = sadtCaixas(f, y, L,
                       {{70, QStringLiteral("57-Assinatura do Beneficiário ou Responsável"), nullptr},
                        {0, QStringLiteral("58-Observação / Justificativa"), [this] { return guiastiss::textoSimples(h("OBSCPS")); }}});
    std::vector<SadtCaixa> tot;
    // Turns a case number of totalDaPagina into an expression. The numbers do not follow the order
    // of the boxes, so they have to be checked against that switch when a box is added.
    const auto t = [this](int k) { return [this, k] { return totalDaPagina(k); }; };
    // The layouts ask for different totals. The oldest has a box for daily rates and none for
    // OPME, the later ones the reverse.
    if (antigo)
        tot = {{0, QStringLiteral("65-Total de Procedimentos R$"), t(0)}, {0, QStringLiteral("66-Total Taxas e Aluguéis R$"), t(1)},
               {0, QStringLiteral("67-Total de Materiais R$"), t(2)},     {0, QStringLiteral("68-Total de Medicamentos R$"), t(4)},
               {0, QStringLiteral("69-Total Diárias R$"), t(6)},          {0, QStringLiteral("70-Total Gases Medicinais R$"), t(5)},
               {0, QStringLiteral("71-Total Geral da Guia R$"), t(7)}};
    else
        tot = {{0, QStringLiteral("59-Total de Procedimentos R$"), t(0)}, {0, QStringLiteral("60-Total Taxas e Aluguéis R$"), t(1)},
               {0, QStringLiteral("61-Total de Materiais R$"), t(2)},     {0, QStringLiteral("62-Total de OPME R$"), t(3)},
               {0, QStringLiteral("63-Total de Medicamentos R$"), t(4)},  {0, QStringLiteral("64-Total Gases Medicinais R$"), t(5)},
               {0, QStringLiteral("65-Total Geral R$"), t(7)}};
    const double yt = y;
    y = sadtCaixas(f, y, L, tot, 4);
    // sadtCaixas does not hand back the items it makes, so the values of the totals row are found
    // by where they stand: they start 2.8 mm below the row's top, within the 2 to 4 mm tested. The
    // captions are labels and are passed over. A change to the box's inner offsets has to keep
    // this test true.
    for (const auto& it : f.items())
        if (it->kind() == ItemKind::Expression && it->rect.top() > yt + 2 && it->rect.top() < yt + 4) it->align = Align::Right;
    const auto dataFat = [this] { return sadtData(m_cab.value(QStringLiteral("A_DATAFAT"))); };
    // Joins the billing date, the user's short name and the company's name. The parameter at "S"
    // leaves the user out, and the oldest layout prints the company's full name where the others
    // print its short one.
    const auto usuario = [this] {
        QString s = sadtData(m_cab.value(QStringLiteral("A_DATAFAT")));
        if (LeParametro(QStringLiteral("ASSTISSADT")) != QLatin1String("S"))
            s += QStringLiteral("  ") + guiastiss::campo(DadosUsuarios()->Vendedor, "APELIDO");
        return s + QStringLiteral("  ") + guiastiss::campo(DadosEmpresa()->Empresas, m_layout == Layout::Tiss2 ? "RAZAOSOCIAL" : "APELIDO");
    };
    const auto data66 = [this] {
        const QVariant d = m_cab.value(QStringLiteral("SOLDATA"));
        // Without the parameter, or without a request date, the box gets blanks and slashes for a
        // date to be written by hand.
        return LeParametro(QStringLiteral("PreencherData")) == QLatin1String("S") && !d.isNull() ? sadtData(d) : QStringLiteral("      /      /");
    };
    if (antigo) {
        sadtCaixas(f, y, L,
                   {{0, QStringLiteral("86-Data e Assinatura do Solicitante"), data66},
                    {0, QStringLiteral("87-Data e Assinatura do Responsavel pela Autorização"),
                     [this] {
                         return LeParametro(QStringLiteral("PreencherData")) == QLatin1String("S") ? sadtData(m_cab.value(QStringLiteral("A_DATAFAT")))
                                                                                                 : QStringLiteral("      /      /");
                     }},
                    {0, QStringLiteral("88-Data e Assinatura do Beneficiário ou Responsável"), dataFat},
                    {0, QStringLiteral("89-Data e Assinatura do Prestador Executante"), usuario}},
                   5);
        // The later layouts show the page number in the header; this one has it at the bottom
        // right of the footer.
        Item& pg = f.addExpression(L - 30, m.rodape - 3.5, 30, 3.2, [this] { return QStringLiteral("Pág: %1/%2").arg(pagina()).arg(m_plano.paginas); });
        pg.font = kSadtValor;
        pg.align = Align::Right;
        return;
    }
    // Remembers the top of the signature row, over which the stamp is placed next.
    const double y66 = y;
    sadtCaixas(f, y, L,
               {{92, QStringLiteral("66-Assinatura do Responsavel pela Autorização"), data66},
                {92, QStringLiteral("67- Assinatura do Beneficiário ou Responsável"), dataFat},
                {0, QStringLiteral("68- Assinatura do Contratado"), usuario}},
               5);
    // Lies from 40 to 90 mm, inside the first box of 92 mm, and below its caption. It is created
    // empty, since the stamp is not read until a guide is made.
    m_imCarimbo = &f.addImage(40, y66 + 2.9, 50, 4.9, QImage());
    // Wraps the hook set earlier instead of replacing it: the old one is moved into antes and
    // called at the end. Without that call the serial numbers would be neither filled in nor
    // placed. The stamp is decided as each page prints, from the flag as it stands then.
    f.beforePrint = [this, antes = std::move(f.beforePrint)](Band& b) {
        m_imCarimbo->image = assinatura ? m_carimbo : QImage();
        return antes(b);
    };
}
