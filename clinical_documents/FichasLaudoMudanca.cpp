/*
 * Builds three printed SUS forms: a request to change a hospital procedure, its continuation
 * sheet, and a hospital admission request. Each Documento() first lines the shared patient dataset
 * up with the current attendance, then copies lookup results into member fields, stacks captioned
 * boxes down a body band and returns the laid-out report. Values come from shared datasets read
 * through small field helpers, and from short queries run on the Fatura connection. The old and
 * new procedure codes of the first form reach it through PreencheMudanca, which has to run before
 * Documento() for them to be printed.
 */
#include "clinical_documents/FichasLaudoMudanca.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <optional>
#include <vector>

#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

using namespace report;

// Reads one field of the current row as print-ready text. A null or closed dataset, no rows, an
// unknown field and a null value all come back as the same empty string, so callers can pass the
// result straight to a box without checking.
QString lmdCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    // The pointer test has to come first: short-circuiting is what keeps active() and isEmpty()
    // from being called through a null dataset.
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    // A format selects the date branch, so pass one only for date or time fields. Without it the
    // trimmed text goes through core::TextoImpresso together with its field name, and that also
    // applies to values later used as query keys.
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}
// The dataset is looked up again on each call, so the result follows whatever row is current at
// that moment. DadosAtendimento() itself must return an object, because the null check in lmdCampo
// covers only the dataset pointer.
QString lmdCps(const char* nome, const char* formato = nullptr) { return lmdCampo(DadosAtendimento()->CPS1, nome, formato); }
QString lmdPac(const char* nome, const char* formato = nullptr) { return lmdCampo(DadosPacientes()->Paciente, nome, formato); }
QString lmdEmp(const char* nome) { return lmdCampo(DadosEmpresa()->Empresas, nome); }

// The first column of the first row of a statement with bound values; blank when none.
QString lmdUm(const QString& sql, const QVariantMap& valores)
{
    // The lookup runs on the Fatura connection inside its TransFatura transaction, and the query
    // object lives only for this call.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Map keys are parameter names without the colon: the key CPS fills :CPS in the statement.
    for (auto it = valores.begin(); it != valores.end(); ++it) q.setParam(it.key(), it.value());
    q.cutLongTextParams = true;
    q.open();
    // isEmpty() is tested before field(0) is touched. No row, a null column and a blank text all
    // give an empty string, so a caller can't tell these cases apart.
    return q.isEmpty() || q.field(0)->isNull() ? QString() : q.field(0)->asString().trimmed();
}

// The shared patient on the attendance's.
void lmdFixaPaciente()
{
    // The patient is switched only when the attendance names one and the patient dataset shows
    // another. A patient dataset without rows reads as an empty code, which also differs and
    // triggers the switch. An attendance without a patient code leaves the dataset where it is.
    const QString paciente = lmdCps("CODIGOPAC");
    if (!paciente.isEmpty() && lmdPac("CODIGOPAC") != paciente) Dados()->FixaPaciente(paciente);
}

// Rows of boxes across the sheet, each with its caption above its value.
struct LmdFolha {
    // Holds a reference, so the band must outlive this object. The coordinates used by titulo and
    // linha are relative to that band.
    Band& b;
    double L;
    // Top of the next free row. Both drawing methods start here and move it down by the height
    // they used, so after the last row it equals the height of the whole body.
    double y = 0;
    // Row height used when linha gets no height of its own. Changing it affects only the rows
    // drawn afterwards.
    double alto = 7.6;
    Font rotulo{QStringLiteral("Arial"), 5.5, true};
    Font valor{QStringLiteral("Arial"), 7.5};

    // Callers fill this by position: caption, value, width, bold. A bold box that should still
    // stretch therefore has to spell out the width, as in {caption, value, 0, true}.
    struct Caixa {
        QString rotulo, valor;
        double largura = 0;   // 0: what the row leaves
        bool negrito = false;
    };
    // Draws a grey heading strip 4 high across the full width and moves y past it, so the next row
    // touches its lower edge.
    void titulo(const QString& t)
    {
        b.addShape(0, y, L, 4, ShapeType::Rectangle).background = QColor(Qt::lightGray);
        b.addLabel(1, y + 0.4, L - 2, 3.4, t, Font(QStringLiteral("Arial"), 7, true)).setAlign(Align::Center);
        y += 4;
    }
    // Works in two passes: the first adds up the fixed widths and counts the stretching boxes, the
    // second draws from left to right. For a width of 194 with fixed boxes of 50 and 24, one
    // stretching box gets 194 - 74 = 120. With a single fixed box of 34, two stretching boxes get
    // 160 / 2 = 80 each.
    void linha(const std::vector<Caixa>& caixas, double altura = 0)
    {
        const double h = altura > 0 ? altura : alto;
        double fixo = 0;
        int livres = 0;
        for (const Caixa& c : caixas) {
            fixo += c.largura;
            if (c.largura <= 0) ++livres;
        }
        // The test avoids dividing by zero when all boxes have a fixed width; the remainder is
        // then not used. Nothing limits the result, so in a row with a stretching box the fixed
        // widths must add up to less than L.
        const double resto = livres > 0 ? (L - fixo) / livres : 0;
        double x = 0;
        for (const Caixa& c : caixas) {
            const double w = c.largura > 0 ? c.largura : resto;
            b.addShape(x, y, w, h, ShapeType::Rectangle);
            // The caption is inset 0.7 on both sides, hence w - 1.4, and ends at 2.9. The value
            // starts just below at 3.1, and its height of h - 3.4 leaves 0.3 free above the bottom
            // line.
            b.addLabel(x + 0.7, y + 0.3, w - 1.4, 2.6, c.rotulo, rotulo);
            // An empty value adds no item at all, leaving a captioned box that can be filled in by
            // hand.
            if (!c.valor.isEmpty()) {
                Font f = valor;
                f.bold = c.negrito;
                // The comparison is strict: rows of exactly 9 still use a label, while the
                // justification row of 26 takes a memo for its running text.
                if (h > 9) b.addMemo(x + 0.7, y + 3.1, w - 1.4, h - 3.4, c.valor).font = f;
                else b.addLabel(x + 0.7, y + 3.1, w - 1.4, h - 3.4, c.valor, f);
            }
            x += w;
        }
        y += h;
    }
};

// The sheet's head: "SUS", the ministry, the two title lines, sheet and attendance.
void lmdCabecalho(Band& b, double L, const QString& t1, const QString& t2, const QString& folha)
{
    b.addShape(0, 0, 22, 14, ShapeType::Rectangle);
    b.addLabel(0, 1, 22, 7, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 16, true)).setAlign(Align::Center);
    b.addLabel(0, 8.5, 22, 5, QStringLiteral("Ministério da     Saúde"), Font(QStringLiteral("Arial"), 5)).setAlign(Align::Center);
    // The titles run from 24 to L - 36, which leaves a gap of 2 to the box on the left, ending at
    // 22, and to the one on the right, starting at L - 34.
    b.addLabel(24, 1, L - 60, 5, t1, Font(QStringLiteral("Arial"), 9, true)).setAlign(Align::Center);
    b.addLabel(24, 7, L - 60, 5, t2, Font(QStringLiteral("Arial"), 9, true)).setAlign(Align::Center);
    b.addShape(L - 34, 0, 34, 14, ShapeType::Rectangle);
    b.addLabel(L - 33, 0.5, 14, 3, QStringLiteral("Folha"), Font(QStringLiteral("Arial"), 5.5, true));
    b.addLabel(L - 33, 3.5, 14, 4, folha, Font(QStringLiteral("Arial"), 8, true));
    b.addLabel(L - 19, 0.5, 18, 3, QStringLiteral("Atendimento"), Font(QStringLiteral("Arial"), 5.5, true));
    b.addLabel(L - 33, 8, 32, 5, lmdCps("CODIGOCPS"), Font(QStringLiteral("Arial"), 9, true)).setAlign(Align::Right);
}

// Date, time, page, the user and the form's name.
void lmdRodape(Report& r, double L, const QString& nome, const QString& aviso = QString())
{
    // The optional notice takes 6 units above the normal footer of 8, hence 14. The offset y below
    // must stay in step with this difference, or the last line would fall outside the band.
    Band& rod = r.addBand(BandType::PageFooter, aviso.isEmpty() ? 8 : 14);
    const Font p(QStringLiteral("Arial"), 6.5);
    double y = 0;
    if (!aviso.isEmpty()) {
        rod.addMemo(0, 0, L, 6, aviso).font = Font(QStringLiteral("Arial"), 6.5, true);
        y = 6;
    }
    rod.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, y + 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = p;
    rod.addSystemData(31, y + 1, 26, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = p;
    // Passed as a function, so the user is read when the report evaluates the item and not while
    // the footer is being built. It captures nothing and therefore doesn't depend on any local of
    // this call. The nickname wins, and the full name is used only when that is blank. The item
    // ends at L - 32, clear of the page number at L - 30.
    rod.addExpression(58, y + 1, L - 90, 4, [] {
           const QString apelido = lmdCampo(DadosUsuarios()->Vendedor, "APELIDO");
           return apelido.isEmpty() ? lmdCampo(DadosUsuarios()->Vendedor, "A_NOME") : apelido;
       }).font = p;
    SystemDataItem& pg = rod.addSystemData(L - 30, y + 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pg.font = p;
    pg.align = Align::Right;
    rod.addLabel(0, y + 5, 40, 2.5, nome, Font(QStringLiteral("Arial"), 5));
}

// The account item of the attendance's main procedure, by its name.
QString lmdNomePrincipal()
{
    // If several items of the attendance carry the principal code, the lowest INDICE decides, so
    // repeated prints agree. A blank or non-numeric attendance number is bound as 0, because
    // toLongLong returns 0 when it can't convert.
    return lmdUm(QStringLiteral("SELECT FIRST 1 S.A_NOME FROM CPS2 C INNER JOIN SERVICOS S ON (S.CODIGOSERV = C.CODIGOSERV) "
                                "WHERE C.CODIGOCPS2 = :CPS AND C.CODIGOAMB = :PRINCIPAL ORDER BY C.INDICE"),
                 {{QStringLiteral("CPS"), lmdCps("CODIGOCPS").toLongLong()}, {QStringLiteral("PRINCIPAL"), lmdCps("PRINCIPAL")}});
}

// RG comes already ticked because the box printed beside this text shows the patient's IDENTIDADE.
// The row that uses it gives it a fixed width of 106, so longer text needs that width revised too.
const char* const kLmdDocumentoPaciente = "[  ] CPF        [X] RG        [  ] R. CIVIL        [  ]PIS/PASEP        [  ] IGNORADO";

}  // namespace

namespace laudomudanca {

// Chooses the heading texts of the continuation sheet by state. Only BA fills all three texts; the
// other listed states have just the heading line. Any other value, a blank one included, gets the
// Bahia line with the two short texts empty.
Secretaria SecretariaEstado(const QString& uf)
{
    // Trimming and upper-casing let a value such as " ba " match BA.
    const QString u = uf.trimmed().toUpper();
    if (u == QLatin1String("BA")) return {QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA"), QStringLiteral("E   S   A   B"), QStringLiteral("S")};
    if (u == QLatin1String("PE")) return {QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE PERNAMBUCO"), {}, {}};
    if (u == QLatin1String("GO")) return {QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE GOIAS"), {}, {}};
    if (u == QLatin1String("RJ")) return {QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DO RIO DE JANEIRO"), {}, {}};
    if (u == QLatin1String("MG")) return {QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE MINAS GERAIS"), {}, {}};
    return {QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA"), {}, {}};
}

// Decides which establishment is printed as the executing one. The company itself is returned when
// the attendance type sorts before "3" or when no executing CNES is given; otherwise the name and
// code come from SOLICITANTE. Since the comparison is textual, "10" sorts before "3" and yields
// the company, as does a blank type.
Estabelecimento Executante(const QString& codigoPla, const QString& cnesExecutante, const QString& razaoSocial, const QString& cnesEmpresa)
{
    const Estabelecimento empresa{razaoSocial, cnesEmpresa};
    // Compared as text, as the attendance type is kept.
    if (codigoPla.trimmed() < QLatin1String("3")) return empresa;
    const QString cnes = cnesExecutante.trimmed();
    if (cnes.isEmpty()) return empresa;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 NOME, CNES FROM SOLICITANTE WHERE CNES = :CNES ORDER BY INDICE"));
    q.setParam(QStringLiteral("CNES"), cnes);
    q.cutLongTextParams = true;
    q.open();
    // A CNES that was given but isn't registered leaves both boxes blank. It doesn't fall back to
    // the company, which would print the wrong executing establishment.
    if (q.isEmpty()) return {};
    return {lmdCampo(&q, "NOME"), lmdCampo(&q, "CNES")};
}

// Tries the council number first and the physician's key second. The second lookup also runs when
// the first was possible but found no row. If both fail, all fields of the result are empty.
Profissional Solicitante(const QString& solCremeb, const QString& medResp)
{
    // Shared lookup for both keys. The condition is joined into the SQL text, so it must stay a
    // fixed string from this function; the value itself is bound as :K. An empty optional means
    // that no row was found, whereas a row with blank columns counts as found and ends the search.
    const auto le = [](const QString& onde, const QVariant& valor) -> std::optional<Profissional> {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 A_NOME, A_CPF, SUS, A_CREMEB FROM MEDICOS WHERE ") + onde + QStringLiteral(" ORDER BY A_MEDICOS"));
        q.setParam(QStringLiteral("K"), valor);
        q.cutLongTextParams = true;
        q.open();
        if (q.isEmpty()) return std::nullopt;
        // The values follow the member order of Profissional and not the order of the SELECT list.
        // Reading them by field name keeps the two independent.
        return Profissional{lmdCampo(&q, "A_NOME"), lmdCampo(&q, "A_CPF"), lmdCampo(&q, "A_CREMEB"), lmdCampo(&q, "SUS")};
    };
    if (!solCremeb.trimmed().isEmpty())
        if (auto p = le(QStringLiteral("A_CREMEB = :K"), solCremeb.trimmed())) return *p;
    // The flag separates a real number from text that can't be converted, which would otherwise
    // become 0 and be searched as a key. A blank medResp also fails the conversion and skips the
    // lookup.
    bool ok = false;
    const qint64 medico = medResp.trimmed().toLongLong(&ok);
    if (ok)
        if (auto p = le(QStringLiteral("A_MEDICOS = :K"), medico)) return *p;
    return {};
}

// Splits the code by position, since SERVICOS keeps the group apart from the rest: 0123456789 is
// searched as group 01 and code 23456789. The name is cut to 70 characters in the query. A blank
// code returns without touching the database.
QString DescricaoSUS(const QString& codigo10)
{
    const QString c = codigo10.trimmed();
    if (c.isEmpty()) return {};
    return lmdUm(QStringLiteral("SELECT FIRST 1 SUBSTRING(A_NOME FROM 1 FOR 70) AS A_NOME FROM SERVICOS WHERE GRUPOSUS = :GRUPO AND "
                                "A_CODAMB = :CODIGO ORDER BY CODIGOSERV"),
                 {{QStringLiteral("GRUPO"), c.left(2)}, {QStringLiteral("CODIGO"), c.mid(2, 8)}});
}

QString DescricaoCID(const QString& cid)
{
    if (cid.trimmed().isEmpty()) return {};
    return lmdUm(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"), {{QStringLiteral("CID"), cid.trimmed()}});
}

QString MascaraSUS(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() != 10) return c;
    return c.left(2) + QLatin1Char('.') + c.mid(2, 2) + QLatin1Char('.') + c.mid(4, 2) + QLatin1Char('.') + c.mid(6, 3) + QLatin1Char('-') +
           c.mid(9, 1);
}

}  // namespace laudomudanca

// ---------------------------------------------------------------- sheet 1

TFicha_InterSUSLaudo::TFicha_InterSUSLaudo(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Ficha_InterSUSLaudo")); }
TFicha_InterSUSLaudo::~TFicha_InterSUSLaudo() = default;

void TFicha_InterSUSLaudo::PreencheMudanca(const QString& cidSecundario, const QString& antigo, const QString& novo)
{
    w_cid2 = cidSecundario.trimmed();
    w_AntigoCodigo = antigo.trimmed();
    w_NovoCodigo = novo.trimmed();
    w_AntigoProcedimento = laudomudanca::DescricaoSUS(w_AntigoCodigo);
    w_NovoProcedimento = laudomudanca::DescricaoSUS(w_NovoCodigo);
}

// Fills the member fields first and only then draws, since the rows below read them. Calling it
// again rereads the datasets, but keeps the values left by PreencheMudanca.
report::Document TFicha_InterSUSLaudo::Documento()
{
    // Must come before any patient field is read, otherwise the boxes could show the patient
    // selected earlier.
    lmdFixaPaciente();
    // The requesting professional; his CNS is never printed.
    const laudomudanca::Profissional p = laudomudanca::Solicitante(lmdCps("SOLCREMEB"), lmdCps("MEDRESP"));
    // For PE the flag is forced on. For other states the value already in the member stands, so a
    // caller can hide the professional there as well.
    if (lmdEmp("UF").toUpper() == QLatin1String("PE")) ProfissionalOculto = true;
    // The flag blanks name, CPF and council number together; the three boxes still print with
    // their captions.
    w_Nome = ProfissionalOculto ? QString() : p.nome;
    w_CPF = ProfissionalOculto ? QString() : p.cpf;
    w_Cremeb1 = ProfissionalOculto ? QString() : p.cremeb;
    const laudomudanca::Estabelecimento ex =
        laudomudanca::Executante(lmdCps("CODIGOPLA"), lmdCps("CNESEXECUTANTE"), lmdEmp("RAZAOSOCIAL"), lmdEmp("CNES"));
    w_Clinica = ex.nome;
    w_CNES = ex.cnes;
    CID1 = laudomudanca::DescricaoCID(lmdCps("A_CID"));

    Report r;
    r.title = QStringLiteral("Laudo de Mudança de Procedimento");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 7, 8, 7});
    // The paper adjustment has to precede bodyWidth(), because every width on the sheet is derived
    // from L.
    if (Papel) AjustaPapel(r, *Papel);
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 15);
    lmdCabecalho(cab, L, QStringLiteral("LAUDO PARA SOLICITAÇÃO/AUTORIZAÇÃO DE MUDANÇA DE PROCEDIMENTO"),
                 QStringLiteral("E DE PROCEDIMENTO (S) ESPECIAIS (AIS)"), QStringLiteral("1/1"));

    // The height of 250 is only a starting value. It is replaced by the real one once all the rows
    // are drawn.
    Band& corpo = r.addBand(BandType::Title, 250);
    LmdFolha f{corpo, L};
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE"));
    f.linha({{QStringLiteral("Nome do Estabelecimento Solicitante"), lmdEmp("RAZAOSOCIAL")}, {QStringLiteral("CNES"), lmdEmp("CNES"), 30}});
    f.linha({{QStringLiteral("Nome do Estabelecimento Executante"), w_Clinica}, {QStringLiteral("CNES"), w_CNES, 30}});
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"));
    // The explicit 0 keeps the name box stretching while the fourth value turns on bold.
    f.linha({{QStringLiteral("Paciente"), lmdPac("A_NOME"), 0, true}, {QStringLiteral("Apelido"), lmdPac("APELIDO"), 50},
             {QStringLiteral("N. Prontuário"), lmdCps("CODIGOPAC"), 24}});
    f.linha({{QStringLiteral("CNS"), lmdPac("MATRICULA")}, {QStringLiteral("Data de Nasc"), lmdPac("NASC", "dd/MM/yyyy"), 24},
             {QStringLiteral("Sexo"), lmdPac("SEXO"), 14}, {QStringLiteral("Raça/Cor"), lmdPac("COR"), 24}});
    f.linha({{QStringLiteral("Nome da Mãe"), lmdPac("MAE")}, {QStringLiteral("Nome do Responsável"), lmdPac("MAE")},
             {QStringLiteral("Telefone de Contato"), lmdPac("TELEFONE"), 34}});
    f.linha({{QStringLiteral("Municipio de Nascimento"), lmdPac("NATURALIDADE")}, {QStringLiteral("UF"), lmdPac("UF"), 12},
             {QStringLiteral("Nacionalidade"), QStringLiteral("Brasileiro"), 30}});
    f.linha({{QStringLiteral("Endereço Residencial (Rua, Av etc)"), lmdPac("ENDERECO")}, {QStringLiteral("Nº"), lmdPac("NUMERO"), 14},
             {QStringLiteral("Bairro"), lmdPac("BAIRRO"), 40}});
    f.linha({{QStringLiteral("Municipio"), lmdPac("CIDADE")}, {QStringLiteral("Cód. IBGE do Município"), QString(), 34},
             {QStringLiteral("UF"), lmdPac("UF"), 12}, {QStringLiteral("CEP"), lmdPac("CEP"), 24}});
    // Here the last box stretches: with a body width of 194, the fixed 48 and 106 leave 40 for the
    // document number.
    f.linha({{QStringLiteral("Ponto de Referência"), QString(), 48},
             {QStringLiteral("Documento"), QString::fromUtf8(kLmdDocumentoPaciente), 106},
             {QStringLiteral("Nº"), lmdPac("IDENTIDADE")}});
    f.titulo(QStringLiteral("DIRETOR CLÍNICO DO ESTABELECIMENTO EXCETUTANTE"));
    f.linha({{QStringLiteral("Nome do Diretor Clínico do Estab Executante"), lmdEmp("NOMEDIRETOR")},
             {QStringLiteral("Nº Cons. de Classe"), lmdEmp("RCPDIRETOR"), 26}, {QStringLiteral("CPF"), lmdEmp("CPFDIRETOR"), 26},
             {QStringLiteral("Ass. Carimbo do Diretor Clínico"), QString(), 44}});
    f.linha({{QStringLiteral("Número da Autorização de Internação Hospitalar (AIH)"), lmdCps("AUTORIZA")}});
    f.titulo(QStringLiteral("MUDANÇA DE PROCEDIMENTO"));
    f.linha({{QStringLiteral("Descrição do Procedimento Solicitado - Anterior"), w_AntigoProcedimento},
             {QStringLiteral("Código do Procedimento  - Anterior"), laudomudanca::MascaraSUS(w_AntigoCodigo), 44}});
    f.linha({{QStringLiteral("Descrição do Procedimento Solicitado - Mudança"), w_NovoProcedimento},
             {QStringLiteral("Código do Procedimento  - Mudança"), laudomudanca::MascaraSUS(w_NovoCodigo), 44}});
    // MostraCampo governs the initial diagnosis and the principal CID only; the secondary CID
    // given to PreencheMudanca is printed either way.
    f.linha({{QStringLiteral("Diagnóstico Inicial"), MostraCampo ? CID1 : QString()},
             {QStringLiteral("CID 10 Principal"), MostraCampo ? lmdCps("A_CID") : QString(), 26},
             {QStringLiteral("CID 10 Secundário"), w_cid2, 26}, {QStringLiteral("CID-10 Causas Associadas"), QString(), 32}});
    f.linha({{QStringLiteral("Descrição do Procedimento Principal"), QString()}, {QStringLiteral("Código do Procedimento Principal"), QString(), 44}});
    f.titulo(QStringLiteral("SOLICITACAO DE DIARIA DE UTI E/OU DIARIA DE ACOMPANHANTE"));
    {
        const Font o(QStringLiteral("Arial"), 7);
        const double w = L / 4;
        // This strip is drawn directly on the band because its four options have no caption above
        // a value. That bypasses linha, so f.y must be advanced by hand below, or the next heading
        // would land on top of it.
        corpo.addShape(0, f.y, L, 5, ShapeType::Rectangle);
        const char* const caixas[] = {"[  ] Diária de Acompanhante", "[  ] Diária de UTI Tipo I", "[  ] Diária de UTI Tipo II",
                                      "[  ] Diária de UTI Tipo III"};
        for (int i = 0; i < 4; ++i) corpo.addLabel(i * w + 1, f.y + 1, w - 2, 3.5, QString::fromUtf8(caixas[i]), o);
        f.y += 5;
    }
    for (int i = 0; i < 3; ++i)
        f.linha({{QStringLiteral("Descrição do Procedimento Especial"), QString()}, {QStringLiteral("Cód. do Procedimento Especial"), QString(), 44},
                 {QStringLiteral("QTDE"), QString(), 16}},
                6.5);
    f.titulo(QStringLiteral("JUSTIFICATIVA DA SOLICITAÇÃO"));
    // The stored justification is reduced to plain text before printing. The height of 26 is above
    // the limit of 9, so it goes into a memo rather than a label.
    f.linha({{QString(), text::plainTextOf(lmdCps("MUDANCAPROCEDIMENTO")).trimmed()}}, 26);
    f.titulo(QStringLiteral("PROFISSIONAL SOLICITANTE"));
    f.linha({{QStringLiteral("Nome do Profissional Solicitante"), w_Nome}, {QStringLiteral("Documento"), QStringLiteral("[  ] CNS   [X] CPF"), 30},
             {QStringLiteral("Nº Documento (CNS/CPF) do Profissional Solicitante/Assistente"), w_CPF, 62}});
    f.linha({{QStringLiteral("Nº do Conselho de Classe"), w_Cremeb1, 40},
             {QStringLiteral("Data da Solicitação"), MostraData ? lmdCps("SOLDATA", "dd/MM/yyyy") : QString(), 30},
             {QStringLiteral("Assinatura e Carimbo do Profissional Solicitante/Assistente/nº do Cons. de Classe"), QString()}},
            9);
    f.titulo(QStringLiteral("AUTORIZAÇÃO"));
    f.linha({{QStringLiteral("Nome do Profissional Autorizador"), QString()}, {QStringLiteral("Código do Órgão Emissor"), QString(), 34},
             {QStringLiteral("Documento"), QStringLiteral("[  ] CNS   [  ] CPF"), 30}});
    f.linha({{QStringLiteral("Nº do CNS/CPF Profis. Autorizador"), QString(), 50}, {QStringLiteral("Data da Autorização"), QString(), 30},
             {QStringLiteral("Assinatura do Autorizador/Carimbo/Registro do Conselho de Classe"), QString()}},
            9);
    // Shrinks the band to what was drawn. With the rows above, f.y ends at 229.7: eight headings
    // of 4, seventeen rows of 7.6, and 68.5 for the rows with their own height. Adding rows brings
    // it closer to the space left on the page.
    corpo.height = f.y;
    lmdRodape(r, L, QStringLiteral("Ficha_InterSUSLaudo"));
    return r.layout();
}

// ---------------------------------------------------------------- continuation sheet

TFicha_InterSUSLaudo1::TFicha_InterSUSLaudo1(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Ficha_InterSUSLaudo1")); }
TFicha_InterSUSLaudo1::~TFicha_InterSUSLaudo1() = default;

// Follows the same order as the first sheet: patient, lookups, page, then rows. It takes only the
// CPF and council number from the professional, as this sheet has no box for the name.
report::Document TFicha_InterSUSLaudo1::Documento()
{
    lmdFixaPaciente();
    const laudomudanca::Profissional p = laudomudanca::Solicitante(lmdCps("SOLCREMEB"), lmdCps("MEDRESP"));
    w_CPF = p.cpf;
    w_Cremeb1 = p.cremeb;
    // Must be set before the page header is built, which prints all three of its texts.
    secretaria = laudomudanca::SecretariaEstado(lmdEmp("UF"));

    Report r;
    r.title = QStringLiteral("Laudo de Mudança de Procedimento - Continuação");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 7, 8, 7});
    if (Papel) AjustaPapel(r, *Papel);
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 22);
    // The state's line takes the top of the header, so the boxes start at 5 instead of 0. This is
    // why the header is drawn here and not with lmdCabecalho, whose positions begin at the top of
    // the band.
    cab.addLabel(0, 0, L, 4.5, secretaria.linha, Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Center);
    cab.addShape(0, 5, 22, 16, ShapeType::Rectangle);
    cab.addLabel(0, 5.5, 22, 7, QStringLiteral(" SUS "), Font(QStringLiteral("Arial"), 14, true)).setAlign(Align::Center);
    cab.addLabel(0, 12.5, 8, 4, secretaria.sigla, Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Center);
    cab.addLabel(0, 16.5, 22, 4, secretaria.letras, Font(QStringLiteral("Arial"), 6, true)).setAlign(Align::Center);
    cab.addLabel(24, 6, L - 60, 5, QStringLiteral("JUSTIFICATIVA DA SOLICITAÇÃO (Continuação)"), Font(QStringLiteral("Arial"), 9, true))
        .setAlign(Align::Center);
    cab.addLabel(24, 12, L - 60, 5, QStringLiteral("SOLICITAÇÃO DE PROCEDIMENTO (S) ESPECIAL (AIS) - CONTINUAÇÃO"), Font(QStringLiteral("Arial"), 9, true))
        .setAlign(Align::Center);
    cab.addShape(L - 34, 5, 34, 16, ShapeType::Rectangle);
    cab.addLabel(L - 33, 5.5, 14, 3, QStringLiteral("Folha"), Font(QStringLiteral("Arial"), 5.5, true));
    cab.addLabel(L - 33, 8.5, 14, 4, QStringLiteral("1/2"), Font(QStringLiteral("Arial"), 8, true));
    cab.addLabel(L - 19, 5.5, 18, 3, QStringLiteral("Atendimento"), Font(QStringLiteral("Arial"), 5.5, true));
    cab.addLabel(L - 33, 14, 32, 5, lmdCps("CODIGOCPS"), Font(QStringLiteral("Arial"), 9, true)).setAlign(Align::Right);

    Band& corpo = r.addBand(BandType::Title, 240);
    LmdFolha f{corpo, L};
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE"));
    f.linha({{QStringLiteral("Nome do Estabelecimento Solicitante"), lmdEmp("RAZAOSOCIAL")}, {QStringLiteral("CNES"), lmdEmp("CNES"), 30}});
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"));
    f.linha({{QStringLiteral("Paciente"), lmdPac("A_NOME"), 0, true}, {QStringLiteral("CNS"), lmdPac("MATRICULA"), 50},
             {QStringLiteral("N. Prontuário"), lmdCps("CODIGOPAC"), 24}});
    f.titulo(QStringLiteral("SOLICITAÇÃO DE PROCEDIMENTO (S) ESPECIAL (AIS)"));
    // Eighteen blank lines for extra procedures. At 6.2 each they take 111.6 and are the largest
    // part of a body that ends at 191.4, so a change in their count or height is what most affects
    // the fit.
    for (int i = 0; i < 18; ++i)
        f.linha({{QStringLiteral("Descrição do Procedimento Especial"), QString()}, {QStringLiteral("Cód. do Procedimento Especial"), QString(), 44},
                 {QStringLiteral("QTDE"), QString(), 16}},
                6.2);
    f.titulo(QStringLiteral("JUSTIFICATIVA DA SOLICITAÇÃO (Continuação)"));
    // Neither caption nor value: an open area of 24 for continuing the justification by hand.
    f.linha({{QString(), QString()}}, 24);
    f.titulo(QStringLiteral("PROFISSIONAL SOLICITANTE"));
    f.linha({{QStringLiteral("Documento"), QStringLiteral("[  ] CNS   [X] CPF"), 30},
             {QStringLiteral("Nº Documento (CNS/CPF) do Profissional Solicitante/Assistente"), w_CPF},
             {QStringLiteral("Nº do Conselho de Classe"), w_Cremeb1, 34},
             {QStringLiteral("Data da Solicitação"), MostraData ? lmdCps("SOLDATA", "dd/MM/yyyy") : QString(), 28}});
    f.titulo(QStringLiteral("AUTORIZAÇÃO"));
    f.linha({{QStringLiteral("Nome do Profissional Autorizador"), QString()}, {QStringLiteral("Nº Reg. Cons. de Classe"), QString(), 40},
             {QStringLiteral("Ass. do Autorizador/Carimbo"), QString(), 60}},
            9);
    corpo.height = f.y;
    // The notice passed here makes lmdRodape use its taller band of 14, which reduces the room for
    // the body on this sheet.
    lmdRodape(r, L, QStringLiteral("Ficha_InterSUS"),
              QStringLiteral("Atenção: Todos os campos são de preenchimento obrigatório. Formulário adotado pela Portaria nº 1.734 da "
                             "Secretaria da Saúde do Estado da Bahia, de 8 de agosto de 2006."));
    return r.layout();
}

// ---------------------------------------------------------------- state sheet

TFicha_InterSUSGO::TFicha_InterSUSGO(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("TFicha_InterSUSGO")); }
TFicha_InterSUSGO::~TFicha_InterSUSGO() = default;

// Recomputes its fields from the parameter, the attendance and the lookups on each call, then
// draws a form whose boxes are numbered 1 to 52. The numbers are part of the caption texts, so
// adding or removing a box means renumbering the ones after it.
report::Document TFicha_InterSUSGO::Documento()
{
    lmdFixaPaciente();
    xMedicoSolicitanteNaAIH = LeParametro(QStringLiteral("MedicoSolicitanteNaAIH")).trimmed();
    // Cleared first so that a name found in an earlier call doesn't survive when the parameter is
    // off or the number can't be converted.
    w_medicosol.clear();
    // Only an exact capital S turns the lookup on; any other setting leaves the requesting
    // professional's name blank for filling in by hand.
    if (xMedicoSolicitanteNaAIH == QLatin1String("S")) {
        bool ok = false;
        // The council number is bound as an integer, so one containing letters is not searched at
        // all. The search also needs the matching UF and reads MEDICOSOLICITANTE, unlike
        // Solicitante, which reads MEDICOS.
        const qint64 cremeb = lmdCps("SOLCREMEB").toLongLong(&ok);
        if (ok)
            w_medicosol = lmdUm(QStringLiteral("SELECT FIRST 1 M.NOME FROM MEDICOSOLICITANTE M WHERE M.CREMEB = :CREMEB AND M.UF = :UF ORDER BY M.INDICE"),
                                {{QStringLiteral("CREMEB"), cremeb}, {QStringLiteral("UF"), lmdCps("UFCREMEBSOL")}});
    }
    CID1 = laudomudanca::DescricaoCID(lmdCps("A_CID"));
    w_cnes1.clear();
    w_CodAMB10 = MostraCampo ? laudomudanca::MascaraSUS(lmdCps("GRUPOSUS") + lmdCps("PRINCIPAL")) : QString();
    // With MostraCampo off the query is skipped and the procedure's name stays blank, together
    // with its code. The diagnosis boxes on this form don't depend on that flag.
    Procedimento = MostraCampo ? lmdNomePrincipal() : QString();

    Report r;
    r.title = QStringLiteral("Laudo para Solicitação de AIH");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 7, 8, 7});
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 17);
    cab.addShape(0, 0, 22, 14, ShapeType::Rectangle);
    cab.addLabel(0, 1, 22, 7, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 16, true)).setAlign(Align::Center);
    cab.addLabel(0, 8.5, 22, 5, QStringLiteral("Sistema Único de Saúde"), Font(QStringLiteral("Arial"), 5)).setAlign(Align::Center);
    // The logo is bound to the LOGO field of the company dataset and occupies 24 to 48. The titles
    // therefore start at 50, and their width of L - 86 ends them at L - 36, short of the
    // attendance box.
    cab.addDbImage(24, 0, 24, 14, QStringLiteral("LOGO"), DadosEmpresa()->Empresas);
    cab.addLabel(50, 1, L - 86, 5, QStringLiteral("LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO"), Font(QStringLiteral("Arial"), 10, true)).setAlign(Align::Center);
    cab.addLabel(50, 7, L - 86, 5, QStringLiteral("DE INTERNAÇÃO HOSPITALAR"), Font(QStringLiteral("Arial"), 10, true)).setAlign(Align::Center);
    cab.addShape(L - 34, 0, 34, 14, ShapeType::Rectangle);
    cab.addLabel(L - 33, 0.5, 30, 3, QStringLiteral("Atendimento"), Font(QStringLiteral("Arial"), 5.5, true));
    cab.addLabel(L - 33, 6, 32, 6, lmdCps("CODIGOCPS"), Font(QStringLiteral("Arial"), 10, true)).setAlign(Align::Right);

    Band& corpo = r.addBand(BandType::Title, 250);
    LmdFolha f{corpo, L};
    // Has to be set before the first linha call, since rows already drawn keep their height.
    // Fifteen rows use it, so each extra 0.1 here lengthens the body by 1.5.
    f.alto = 8.2;
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE"));
    f.linha({{QStringLiteral("1 - Nome do Estabelecimento Solicitante"), lmdEmp("RAZAOSOCIAL")}, {QStringLiteral("2 - CNES"), lmdEmp("CNES"), 30}});
    f.linha({{QStringLiteral("3 - Nome do Estabelecimento Executante"), QString()}, {QStringLiteral("4 - CNES"), w_cnes1, 30}});
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"));
    f.linha({{QStringLiteral("5 - Nome Paciente"), lmdPac("A_NOME"), 0, true}, {QStringLiteral("6 - N. Prontuário"), lmdCps("CODIGOPAC"), 26}});
    f.linha({{QStringLiteral("7 - Cartão Nacional de Saúde (CNS)"), lmdPac("MATRICULA")}, {QStringLiteral("8 - Data de Nasc"), lmdPac("NASC", "dd/MM/yyyy"), 26},
             {QStringLiteral("9 - Sexo"), lmdPac("SEXO"), 16}, {QStringLiteral("10 - Raça/Cor"), lmdPac("COR"), 26}});
    f.linha({{QStringLiteral("11 - Nome da Mãe"), lmdPac("MAE")}, {QStringLiteral("12 - Telefone de Contato"), lmdPac("TELEFONE"), 36}});
    f.linha({{QStringLiteral("13 - Nome do Responsável"), lmdPac("SEGURADO")}, {QStringLiteral("14 - Telefone de Contato"), lmdPac("TELEFONE"), 36}});
    f.linha({{QStringLiteral("15 - Endereço Residencial (Rua, Nº, Bairro)"), lmdPac("ENDERECO")}});
    f.linha({{QStringLiteral("16 - Municipio Residência"), lmdPac("CIDADE")}, {QStringLiteral("17 - Cód. IBGE do Município"), QString(), 36},
             {QStringLiteral("18 - UF"), lmdPac("UF"), 14}, {QStringLiteral("19 - CEP"), lmdPac("CEP"), 26}});
    f.titulo(QStringLiteral("JUSTIFICATIVA DA INTERNAÇÃO"));
    // This row and the two after it carry only a caption, with heights of 18, 12 and 12 as writing
    // space.
    f.linha({{QStringLiteral("20 - Principais Sinais e Sintomas Clínicos"), QString()}}, 18);
    f.linha({{QStringLiteral("21 - Condições que Justificam a Internação"), QString()}}, 12);
    f.linha({{QStringLiteral("22 - Principais Resultados de Provas Diagnósticadas (Resultados de Exames Realizados)"), QString()}}, 12);
    f.linha({{QStringLiteral("23 - Diagnóstico Inicial"), CID1}, {QStringLiteral("24 - CID 10 Principal"), lmdCps("A_CID"), 28},
             {QStringLiteral("25 - CID 10 Secundário"), QString(), 28}, {QStringLiteral("26 - CID 10 Causas Associadas"), QString(), 34}});
    f.titulo(QStringLiteral("PROCEDIMENTO SOLICITADO"));
    // Room for two lines of a long procedure name.
    f.linha({{QStringLiteral("27 - Descrição do Procedimento Solicitado"), Procedimento}, {QStringLiteral("28 - Código Procedimento"), w_CodAMB10, 40}}, 9);
    f.linha({{QStringLiteral("29 - Clinica"), QString(), 44}, {QStringLiteral("30 - Caráter da Internação"), QString(), 44},
             {QStringLiteral("31 - Documento"), QStringLiteral("[  ] CNS   [  ] CPF"), 30},
             {QStringLiteral("32 - Nº Documento (CNS/CPF) do Profissional Solicitante Assistente"), QString()}});
    f.linha({{QStringLiteral("33 -Nome do Profissional Solicitante Assistente"), w_medicosol}, {QStringLiteral("34 - Data da Solicitação"), lmdCps("SOLDATA", "dd/MM/yyyy"), 30},
             {QStringLiteral("35 - Assinatura e Carimbo do Profissional Solicitante/Assistente/nº do Conselho"), QString(), 80}},
            9);
    f.titulo(QStringLiteral("PREENCHER EM CASO DE CAUSAS EXTERNAS (ACIDENTES OU VIOLÊNCIAS)"));
    // The tick boxes sit inside the captions and no width is given, so each of the three boxes
    // gets a third of the sheet.
    f.linha({{QStringLiteral("36 - [  ] Acidente de Trânsito"), QString()}, {QStringLiteral("37 - [  ] Acidente Trabalho Típico"), QString()},
             {QStringLiteral("38 - [  ] Acidente Trabalho Trajeto"), QString()}});
    f.linha({{QStringLiteral("39 - CNPJ da Seguradora"), QString()}, {QStringLiteral("40 - Nº do Bilhete"), QString()}, {QStringLiteral("41 - Série"), QString(), 24}});
    f.linha({{QStringLiteral("42 - CNPJ da Empresa"), QString()}, {QStringLiteral("43 - CNAE da Empresa"), QString()}, {QStringLiteral("44 - CBOR"), QString(), 30},
             {QStringLiteral("45 - Vínculo com a Previdência"), QString(), 50}});
    f.titulo(QStringLiteral("AUTORIZAÇÃO"));
    f.linha({{QStringLiteral("46 - Nome do Profissional Autorizador"), QString()}, {QStringLiteral("47 - Cód. Órgão Emissor"), QString(), 36},
             {QStringLiteral("48 - Documento"), QStringLiteral("[  ] CNS   [  ] CPF"), 30}});
    f.linha({{QStringLiteral("49 - Nº Documento (CNS/CPF) do Profissional Autorizador"), QString()}, {QStringLiteral("50 - Data da Autorização"), QString(), 32},
             {QStringLiteral("51 - Assinatura e Carimbo (Nº do Registro do Conselho)"), QString(), 70}},
            9);
    f.linha({{QStringLiteral("52 - Nº da Autorização de Internação Hospitalar"), QString()}});
    // The rows above add up to 216: six headings of 4, fifteen rows of 8.2, 42 for the writing
    // areas and 27 for the three rows of 9.
    corpo.height = f.y;
    lmdRodape(r, L, QStringLiteral("TFicha_InterSUSGO"));
    return r.layout();
}
