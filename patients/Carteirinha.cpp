/*
 * Prints the identification papers of the patient on the current row of the shared patient query.
 * The three larger layouts are built once with empty labels, each paired with an expression in
 * CarteirinhaItens, and antesImprimir evaluates those expressions just before the report is laid
 * out, printed or previewed. TRel_Cartao, the small card, has no such list and writes its labels
 * directly in antesImprimir. ActImprimir ties the larger layouts together: it creates a missing
 * password, asks before a reprint, picks the layout from the configuration and marks the patient
 * as printed. Its changes stay in the dataset's edit buffer, since nothing here posts the row.
 */
#include "patients/Carteirinha.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <exception>
#include <utility>
#include <vector>

#include "core/Formatacao.h"
#include "core/SenhaHash.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "patients/Envelope.h"
#include "patients/SenhaWeb.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace {

// Trim::No keeps the column's own spaces, so code that compares the text or tests it for emptiness
// trims it first.
QString cartaoCampo(db::Query* q, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(q, nome, db::Trim::No)); }

QString cartaoData(db::Query* q, const char* nome)
{
    // Qt formats an invalid date as an empty string, so such a date prints as a blank instead of
    // an error.
    return db::columnDateTime(q, nome).date().toString(QStringLiteral("dd/MM/yyyy"));
}

// The dataset is looked up again on each call and not remembered, because the stored expressions
// run long after the layouts were built. The result is null while there is no data module, which
// callers that dereference it must check.
db::Query* cartaoPaciente() { return Dados() ? DadosPacientes()->Paciente : nullptr; }
db::Query* cartaoEmpresa() { return Dados() ? DadosEmpresa()->Empresas : nullptr; }

QString cartaoCor(const QString& cor)
{
    static const char* const nomes[] = {"1-Branca", "2-Preta", "3-Parda", "4-Amarela", "5-Indígena"};
    const QString c = cor.trimmed();
    // The digit is turned into an index by subtracting '1': "3" gives index 2, "3-Parda". The size
    // and range tests keep the index within 0 to 4, so "0", "6", "12" or an empty column yields an
    // empty text.
    if (c.size() == 1 && c.at(0) >= u'1' && c.at(0) <= u'5') return QString::fromUtf8(nomes[c.at(0).unicode() - u'1']);
    return {};
}

// A password made for this card (patient code, password): printed on it
// and kept nowhere else; the register keeps its hash.
QPair<QString, QString>& cartaoSenhaNova()
{
    // There is a single pair for the whole run, so a password made for the next patient replaces
    // this one. ActImprimir assigns through the returned reference.
    static QPair<QString, QString> nova;
    return nova;
}

// The results site's password as far as it may be printed: the one made for
// this card, else the stored one unless it is a hash.
QString cartaoSenhaImprimivel()
{
    const QString codigo = cartaoCampo(cartaoPaciente(), "CODIGOPAC");
    // Comparing the patient code keeps one patient's new password off another patient's card. The
    // pair starts out empty, hence the test for an empty code. ActImprimir stored the code with
    // asString while this side comes from cartaoCampo, so the two must produce the same text.
    if (!codigo.isEmpty() && cartaoSenhaNova().first == codigo) return cartaoSenhaNova().second;
    return senhaweb::imprimivel(cartaoCampo(cartaoPaciente(), "SENHA"));
}

}  // namespace

// The values of a layout, each filled from an expression before printing,
// and the company's logo.
struct CarteirinhaItens {
    // The item pointers are not owned: they refer to labels inside the report's bands, so this
    // list is only usable while that report exists. The expressions outlive the constructor that
    // made them and must not capture its local variables by reference.
    std::vector<std::pair<report::Item*, std::function<QString()>>> valores;
    report::ImageItem* logo = nullptr;

    // Adds an empty label and registers its expression in one step. The returned pointer lets the
    // caller set a frame or keep the item in a member.
    report::Item* valor(report::Band& b, double x, double y, double w, double h, std::function<QString()> f,
                        const report::Font& fonte = report::Font(QStringLiteral("Arial"), 10))
    {
        report::Item* i = &b.addLabel(x, y, w, h, QString(), fonte);
        valores.emplace_back(i, std::move(f));
        return i;
    }
    // Evaluates the expressions in the order they were registered and overwrites the previous
    // texts. The layouts are reused for the whole run, so without this call a sheet would still
    // show the patient of the last printing.
    void preenche()
    {
        for (auto& [item, f] : valores) item->text = f();
        if (!logo) return;
        // Cleared first, so that the logo of a company shown earlier does not remain when the
        // present one has no LOGO or its query is closed or empty.
        logo->image = QImage();
        if (db::Query* e = cartaoEmpresa(); e && e->active() && !e->isEmpty())
            if (db::Field* l = e->findField(QStringLiteral("LOGO")); l && !l->isNull())
                logo->image = QImage::fromData(l->value().toByteArray());
        // QImage::fromData returns a null image for bytes it cannot decode, so a damaged logo is
        // hidden just like a missing one.
        logo->visible = !logo->image.isNull();
    }
};

// Builds the A4 sheet once, with captions as fixed text and values as registered expressions. No
// patient data is read here, so the object can be created before any patient is shown.
TMostraCartaoPaciente::TMostraCartaoPaciente()
    : m_relatorio(std::make_unique<report::Report>()), m_itens(std::make_unique<CarteirinhaItens>())
{
    using report::Font;
    report::Report& r = *m_relatorio;
    r.title = QStringLiteral("F I C H A     D E    I D E N T I F I C A Ç Ã O");
    // A4 is 210 mm wide; margins of 12 mm on both sides leave 186 mm, the width used by the title
    // and the full-width rows.
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {12, 10, 12, 10});
    report::Band& cab = r.addBand(report::BandType::PageHeader, 42);
    m_itens->logo = &cab.addImage(0, 0, 30, 24, QImage());
    // Feeds the same list as CarteirinhaItens::valor, so preenche also fills the labels made
    // through this lambda.
    auto valor = [this](report::Band& b, double x, double y, double w, double h, std::function<QString()> f,
                        const Font& fonte = Font(QStringLiteral("Arial"), 10)) -> report::Item* {
        report::Item* i = &b.addLabel(x, y, w, h, QString(), fonte);
        m_itens->valores.emplace_back(i, std::move(f));
        return i;
    };
    // Each call returns a second lambda that keeps only the pointer to the column name. The name
    // is read again at each filling, so it has to be a string literal or something that lives
    // equally long.
    auto emp = [](const char* c) { return [c] { return cartaoCampo(cartaoEmpresa(), c); }; };
    auto pac = [](const char* c) { return [c] { return cartaoCampo(cartaoPaciente(), c); }; };
    valor(cab, 34, 0, 150, 7, emp("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 13, true));
    valor(cab, 34, 7, 150, 5, [] { return QStringLiteral("CNPJ: ") + cartaoCampo(cartaoEmpresa(), "CNPJ"); });
    valor(cab, 34, 12, 150, 5, emp("ENDERECO"));
    valor(cab, 34, 17, 150, 5, [] {
        return cartaoCampo(cartaoEmpresa(), "CIDADE") + QStringLiteral(" - ") + cartaoCampo(cartaoEmpresa(), "UF");
    });
    valor(cab, 34, 22, 150, 5, [] {
        return QStringLiteral("Tel: ") + cartaoCampo(cartaoEmpresa(), "TELEFONE") + QStringLiteral("   ") +
               cartaoCampo(cartaoEmpresa(), "EMAIL");
    });
    cab.addLabel(0, 32, 186, 8, r.title, Font(QStringLiteral("Arial"), 14, true)).setAlign(report::Align::Center);

    report::Band& d = r.addBand(report::BandType::Detail, 200);
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    double y = 0;
    // Rows of two columns: caption above its value.
    auto linha = [&](const char* t1, std::function<QString()> v1, const char* t2 = nullptr,
                     std::function<QString()> v2 = {}) {
        d.addLabel(0, y, 120, 4, QString::fromUtf8(t1), rotulo);
        report::Item* a = valor(d, 0, y + 4, 120, 6, std::move(v1));
        a->frame.bottom = true;
        if (t2) {
            d.addLabel(125, y + 0, 61, 4, QString::fromUtf8(t2), rotulo);
            report::Item* b = valor(d, 125, y + 4, 61, 6, std::move(v2));
            b->frame.bottom = true;
        }
        y += 12;
    };
    linha("CÓDIGO", pac("CODIGOPAC"), "DATA DE NASCIMENTO", [] { return cartaoData(cartaoPaciente(), "NASC"); });
    d.addLabel(0, y, 120, 4, QStringLiteral("NOME"), rotulo);
    // The social name stands in for the registered one when there is one.
    w_Nome = valor(d, 0, y + 4, 186, 6, [] {
        // Trimmed before the test, so a social name made only of spaces counts as none and the
        // registered name is printed.
        const QString apelido = cartaoCampo(cartaoPaciente(), "APELIDO").trimmed();
        return apelido.isEmpty() ? cartaoCampo(cartaoPaciente(), "A_NOME") : apelido;
    }, Font(QStringLiteral("Arial"), 11, true));
    y += 12;
    linha("PAI", pac("PAI"), "SEXO", pac("SEXO"));
    linha("MÃE", pac("MAE"), "ESTADO CIVIL", [] { return carteirinha::estadoCivil(cartaoCampo(cartaoPaciente(), "CIVIL")); });
    // linha returns nothing, so the marital status label is fetched as the last one registered.
    // This line must directly follow that row; a row put in between would make W_CIVIL point to
    // another value.
    W_CIVIL = m_itens->valores.back().first;
    linha("NATURALIDADE", pac("NATURALIDADE"), "PROFISSÃO", pac("TRABALHO"));
    linha("LOCAL DE TRABALHO", pac("TRABALHO1"), "TITULAR", pac("SEGURADO"));
    linha("RG", pac("IDENTIDADE"), "CPF", pac("A_CPF"));
    linha("ENDEREÇO", [] {
        return cartaoCampo(cartaoPaciente(), "ENDERECO") + QStringLiteral(", ") + cartaoCampo(cartaoPaciente(), "NUMERO");
    }, "BAIRRO", pac("BAIRRO"));
    linha("CIDADE", pac("CIDADE"), "CEP / UF", [] {
        return envelopeMascara(cartaoCampo(cartaoPaciente(), "CEP"), QStringLiteral("99.999-999")) + QStringLiteral(" / ") + cartaoCampo(cartaoPaciente(), "UF");
    });
    linha("TELEFONE", pac("TELEFONE"), "CELULAR", pac("CELULAR"));
    linha("CNS/MATRICULA", pac("MATRICULA"), "CONVÊNIO", [] {
        // Takes the current row of the insurer dataset, not a lookup by the patient's CONVENIO.
        // ActImprimir positions that dataset before it fills this sheet; a caller of layout() has
        // to do so itself.
        return cartaoCampo(Dados() ? DadosConvenios()->Convenio : nullptr, "A_NOME");
    });
    linha("PLANO", [] {
        TDados* dd = Dados();
        db::Query* p = cartaoPaciente();
        // Without an open patient row there are no keys to search with, so the plan is left blank
        // and no query is run.
        if (!dd || !p || !p->active() || p->isEmpty()) return QString();
        // A separate query on the patient's own database and transaction, run at each filling. It
        // searches by insurer and plan code together and returns an empty text when no such plan
        // exists.
        db::Query plano(DadosPacientes()->Paciente->database(), DadosPacientes()->Paciente->transaction());
        plano.setSql(QStringLiteral("select codigo, descricao, observacao from convplano where convenio = :convenio "
                                    "and codigo = :codigo"));
        plano.setParam(QStringLiteral("convenio"), p->fieldByName(QStringLiteral("CONVENIO"))->value());
        plano.setParam(QStringLiteral("codigo"), p->fieldByName(QStringLiteral("CONVPLANO"))->value());
        plano.open();
        return plano.isEmpty() ? QString() : plano.fieldByName(QStringLiteral("DESCRICAO"))->asString();
    }, "ESCOLARIDADE", pac("ESCOLARIDADE"));
    linha("RAÇA/COR", [] { return cartaoCor(cartaoCampo(cartaoPaciente(), "COR")); }, "Senha:", [] { return cartaoSenhaImprimivel(); });
    d.addLabel(0, y + 2, 186, 4, QStringLiteral("website para acompanhamento da condição do paciente"), rotulo);
    valor(d, 0, y + 6, 186, 6, emp("SITEBOLETIM"));
}

TMostraCartaoPaciente::~TMostraCartaoPaciente() = default;

// Must run before the report is printed or previewed through relatorio(), because the labels hold
// only the texts of the last filling.
void TMostraCartaoPaciente::antesImprimir()
{
    m_itens->preenche();
}

// Fills the values itself, so a caller that only needs the document does not call antesImprimir
// first.
report::Document TMostraCartaoPaciente::layout()
{
    antesImprimir();
    return m_relatorio->layout();
}

namespace {

// The counterpart of the pac lambda for the two other large layouts. It too keeps just the pointer
// to the column name, so pass literals.
std::function<QString()> cartaoDoPaciente(const char* c)
{
    return [c] { return cartaoCampo(cartaoPaciente(), c); };
}

std::function<QString()> cartaoSenhaWeb()
{
    return [] { return cartaoSenhaImprimivel(); };
}

std::function<QString()> cartaoDaEmpresa(const char* c)
{
    return [c] { return cartaoCampo(cartaoEmpresa(), c); };
}

// The social name stands in for the registered one when there is one.
QString cartaoNomeSocial()
{
    const QString apelido = cartaoCampo(cartaoPaciente(), "APELIDO").trimmed();
    return apelido.isEmpty() ? cartaoCampo(cartaoPaciente(), "A_NOME") : apelido;
}

QString cartaoOperador()
{
    TDados* d = Dados();
    return cartaoCampo(d ? DadosUsuarios()->Vendedor : nullptr, "CODIGO");
}

// A table of empty rows under its column titles (widths in mm).
void cartaoGrade(report::Band& b, double x, double y, const std::vector<std::pair<const char*, double>>& colunas,
                 int linhas, double altura)
{
    // The title row takes the same height as the empty rows, so the table is (linhas + 1) * altura
    // high. With y 92, 8 rows and 6 mm it ends at 92 + 54 = 146, just above the notice at 150. The
    // caller's column widths must add up to the width wanted, as 20 + 22 + 36 + 14 + 24 + 16 = 132
    // does.
    const report::Font titulo(QStringLiteral("Arial"), 7, true);
    double cx = x;
    for (const auto& [t, w] : colunas) {
        report::Item& i = b.addLabel(cx, y, w, altura, QString::fromUtf8(t), titulo);
        i.setAlign(report::Align::Center);
        i.frame.left = i.frame.right = i.frame.top = i.frame.bottom = true;
        for (int l = 1; l <= linhas; ++l) {
            report::Item& c = b.addLabel(cx, y + l * altura, w, altura, QString(), titulo);
            c.frame.left = c.frame.right = c.frame.top = c.frame.bottom = true;
        }
        cx += w;
    }
}

}  // namespace

// Builds the A5 appointment card. Its body is a single Title band with fixed positions, so moving
// or enlarging one element means checking those below it by hand.
TMostraCartao::TMostraCartao()
    : m_relatorio(std::make_unique<report::Report>()), m_itens(std::make_unique<CarteirinhaItens>())
{
    using report::Font;
    report::Report& r = *m_relatorio;
    r.title = QStringLiteral("Cartão de Identificação");
    r.setPage(report::Paper::A5, report::Orientation::Portrait, {8, 8, 8, 8});
    CarteirinhaItens& it = *m_itens;
    // The 148 mm of A5 less two margins of 8 mm.
    const double largura = 132;
    report::Band& d = r.addBand(report::BandType::Title, 180);
    it.logo = &d.addImage(0, 0, 24, 18, QImage());
    it.valor(d, 26, 0, largura - 26, 5, cartaoDaEmpresa("MENSCART"), Font(QStringLiteral("Arial"), 10, true));
    it.valor(d, 26, 5, largura - 26, 4, [] {
        return cartaoCampo(cartaoEmpresa(), "ENDERECO") + QStringLiteral(" - ") + cartaoCampo(cartaoEmpresa(), "CIDADE") +
               QStringLiteral("/") + cartaoCampo(cartaoEmpresa(), "UF");
    }, Font(QStringLiteral("Arial"), 8));
    it.valor(d, 26, 9, largura - 26, 4, [] { return QStringLiteral("Fone: ") + cartaoCampo(cartaoEmpresa(), "TELEFONE"); },
             Font(QStringLiteral("Arial"), 8));
    it.valor(d, 26, 13, largura - 26, 4, cartaoDaEmpresa("EMAIL"), Font(QStringLiteral("Arial"), 8));
    d.addLabel(0, 21, largura, 7, r.title, Font(QStringLiteral("Arial"), 13, true)).setAlign(report::Align::Center);

    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font texto(QStringLiteral("Arial"), 10);
    d.addLabel(0, 31, 90, 4, QStringLiteral("US de Emissão"), rotulo);
    it.valor(d, 0, 35, 90, 6, cartaoDaEmpresa("RAZAOSOCIAL"), texto)->frame.bottom = true;
    d.addLabel(94, 31, 38, 4, QStringLiteral("Prontuário"), rotulo);
    it.valor(d, 94, 35, 38, 6, cartaoDoPaciente("CODIGOPAC"), Font(QStringLiteral("Arial"), 11, true))->frame.bottom = true;
    d.addLabel(0, 43, 60, 4, QStringLiteral("Nº da Matricula"), rotulo);
    it.valor(d, 0, 47, 60, 6, cartaoDoPaciente("MATRICULA"), texto)->frame.bottom = true;
    d.addLabel(64, 43, 68, 4, QStringLiteral("Senha acesso WEB"), rotulo);
    it.valor(d, 64, 47, 68, 6, cartaoSenhaWeb(), Font(QStringLiteral("Arial"), 11, true))->frame.bottom = true;
    d.addLabel(0, 55, 60, 4, QStringLiteral("Nome"), rotulo);
    w_Nome = it.valor(d, 0, 59, largura, 6, cartaoDoPaciente("A_NOME"), Font(QStringLiteral("Arial"), 11, true));
    w_Nome->frame.bottom = true;

    d.addLabel(0, 69, largura, 5, QStringLiteral("OUTROS PRONTUÁRIOS OU FADA"), rotulo).setAlign(report::Align::Center);
    cartaoGrade(d, 0, 74, {{"US", 44}, {"PRONTUÁRIO", 44}, {"FADA", 44}}, 2, 5);
    // Left blank on purpose of the form: the rows are drawn with empty labels that are not
    // registered, so preenche never writes into them.
    cartaoGrade(d, 0, 92, {{"DATA", 20}, {"US", 22}, {"MÉDICO", 36}, {"HORA", 14}, {"RUBRICA", 24}, {"Nº SALA", 16}}, 8,
                6);
    const Font aviso(QStringLiteral("Arial"), 8, true);
    d.addLabel(0, 150, largura, 4,
               QStringLiteral("OBS: APRESENTE ESTE CARTÃO NO SEU COMPARECIMENTO A US. COMPAREÇA"), aviso);
    d.addLabel(0, 154, largura, 4, QStringLiteral("NO HORÁRIO MARCADO. CONSULTA ODONTOLOGICA TRAZER ESCOVA DENTAL."),
               aviso);
    // A band of its own, so the operator's code is printed at the foot of the page and not after
    // the notice.
    report::Band& rodape = r.addBand(report::BandType::PageFooter, 6);
    it.valor(rodape, 0, 0, largura, 5, [] { return QStringLiteral("Operador: ") + cartaoOperador(); },
             Font(QStringLiteral("Arial"), 7));
}

TMostraCartao::~TMostraCartao() = default;

void TMostraCartao::antesImprimir() { m_itens->preenche(); }

report::Document TMostraCartao::layout()
{
    antesImprimir();
    return m_relatorio->layout();
}

// Builds the A4 form of numbered boxes. Rows start at y 38 and the last one, at 156, ends at 168,
// well inside the 250 mm band.
TMostraCartao1::TMostraCartao1()
    : m_relatorio(std::make_unique<report::Report>()), m_itens(std::make_unique<CarteirinhaItens>())
{
    using report::Font;
    report::Report& r = *m_relatorio;
    r.title = QStringLiteral("F I C H A     D E    I D E N T I F I C A Ç Ã O");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {12, 10, 12, 10});
    CarteirinhaItens& it = *m_itens;
    const double largura = 186;
    report::Band& d = r.addBand(report::BandType::Title, 250);
    it.logo = &d.addImage(0, 0, 30, 22, QImage());
    d.addLabel(34, 4, 150, 8, QStringLiteral("SECRETARIA MUNICIPAL DE SAÚDE"), Font(QStringLiteral("Arial"), 14, true));
    d.addLabel(0, 26, largura, 8, r.title, Font(QStringLiteral("Arial"), 14, true)).setAlign(report::Align::Center);

    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font texto(QStringLiteral("Arial"), 10);
    double y = 38;
    // A numbered box: its caption in the top corner, the value below it.
    auto caixa = [&](double x, double w, const char* titulo, std::function<QString()> f) -> report::Item* {
        report::Item& moldura = d.addLabel(x, y, w, 12, QString(), rotulo);
        moldura.frame.left = moldura.frame.right = moldura.frame.top = moldura.frame.bottom = true;
        d.addLabel(x + 1, y + 0.5, w - 2, 4, QString::fromUtf8(titulo), rotulo);
        // An empty function gives a box with no value label and a null result, so only boxes that
        // have an expression may be kept in a member or dereferenced.
        return f ? it.valor(d, x + 1, y + 5, w - 2, 6, std::move(f), texto) : nullptr;
    };
    caixa(0, 120, "01.UNIDADE DE SAÚDE", cartaoDaEmpresa("RAZAOSOCIAL"));
    caixa(120, 66, "02. DISTRITO SANITÁRIO", [] { return QString(); });
    y += 12;
    caixa(0, 62, "03. MATRICULA PREVIDENCIÁRIA", cartaoDoPaciente("PREVIDENCIA"));
    caixa(62, 62, "04. Nº DA MATRÍCULA", cartaoDoPaciente("MATRICULA"));
    caixa(124, 62, "05. PROTUÁRIO FAMILIAR", cartaoDoPaciente("PRONTUARIO"));
    y += 12;
    w_Nome = caixa(0, 150, "06.NOME DO PACIENTE", cartaoNomeSocial);
    caixa(150, 36, "PRONTUÁRIO", cartaoDoPaciente("CODIGOPAC"));
    y += 12;
    caixa(0, largura, "07. NOME DO PAI", cartaoDoPaciente("PAI"));
    y += 12;
    caixa(0, largura, "08. NOME DA MÃE", cartaoDoPaciente("MAE"));
    y += 12;
    caixa(0, 50, "09. DATA DE NASCIMENTO", [] { return cartaoData(cartaoPaciente(), "NASC"); });
    caixa(50, 40, "10. SEXO", [] { return carteirinha::sexo(cartaoCampo(cartaoPaciente(), "SEXO")); });
    W_CIVIL = caixa(90, 46, "11. ESTADO CIVIL",
                    [] { return carteirinha::estadoCivil(cartaoCampo(cartaoPaciente(), "CIVIL")); });
    caixa(136, 50, "12. NATURALIDADE", cartaoDoPaciente("NATURALIDADE"));
    y += 12;
    caixa(0, largura, "13. LOCAL DE TRABALHO", cartaoDoPaciente("TRABALHO1"));
    y += 12;
    caixa(0, largura, "14. NOME DO RESPOSÁVEL PELO PACIENTE", cartaoDoPaciente("SEGURADO"));
    y += 12;
    caixa(0, 62, "CARTÃO", cartaoDoPaciente("CARTAO"));
    caixa(62, 62, "PLANO", [] {
        // The same search as on the other sheet: blank without an open patient row or a matching
        // plan, otherwise the description found by insurer and plan code.
        TDados* dd = Dados();
        db::Query* p = cartaoPaciente();
        if (!dd || !p || !p->active() || p->isEmpty()) return QString();
        db::Query plano(p->database(), p->transaction());
        plano.setSql(QStringLiteral("select descricao from convplano where convenio = :convenio and codigo = :codigo"));
        plano.setParam(QStringLiteral("convenio"), p->fieldByName(QStringLiteral("CONVENIO"))->value());
        plano.setParam(QStringLiteral("codigo"), p->fieldByName(QStringLiteral("CONVPLANO"))->value());
        plano.open();
        return plano.isEmpty() ? QString() : plano.field(0)->asString();
    });
    caixa(124, 62, "SENHA WEB - PRONTUÁRIO", cartaoSenhaWeb());
    // 22 instead of 12 leaves a gap of 10 mm between the data boxes and the date and signature.
    y += 22;
    // The date is taken when the sheet is filled, not when the layout is built, so a program left
    // running past midnight prints the right day.
    caixa(0, 50, "DATA", [] { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); });
    // The empty braces stand for an empty function, so the box has no value and leaves its space
    // for the handwritten signature.
    caixa(60, 126, "ASSINATURA DO FUNCIONÁRIO", {});
}

TMostraCartao1::~TMostraCartao1() = default;

void TMostraCartao1::antesImprimir() { m_itens->preenche(); }

report::Document TMostraCartao1::layout()
{
    antesImprimir();
    return m_relatorio->layout();
}

// Builds the member card with empty labels for antesImprimir to write. The 3 mm margins leave 80 x
// 48 mm: the band uses the full height, and the QR code ends at 57 + 22 = 79 mm across.
TRel_Cartao::TRel_Cartao() : m_relatorio(std::make_unique<report::Report>())
{
    using report::Font;
    report::Report& r = *m_relatorio;
    r.title = QStringLiteral("Cartão");
    // A card of 86 x 54 mm, landscape.
    r.setCustomPage(54, 86, report::Orientation::Landscape, {3, 3, 3, 3});
    report::Band& b = r.addBand(report::BandType::Title, 48);
    b.addLabel(0, 0, 20, 5, QStringLiteral("Validade:"), Font(QStringLiteral("Arial"), 8));
    VALIDADE = &b.addLabel(20, 0, 30, 5, QString(), Font(QStringLiteral("Arial"), 8, true));
    QRLabel3 = &b.addLabel(0, 8, 50, 6, QStringLiteral("Titular"), Font(QStringLiteral("Arial"), 11, true));
    QRLabel2 = &b.addLabel(0, 16, 20, 5, QString(), Font(QStringLiteral("Arial"), 8));
    w_Codigo = &b.addLabel(20, 16, 35, 5, QString(), Font(QStringLiteral("Arial"), 9, true));
    w_Nome = &b.addLabel(0, 24, 56, 6, QString(), Font(QStringLiteral("Arial"), 9, true));
    QRLabel4 = &b.addLabel(0, 32, 14, 5, QStringLiteral("Titular:"), Font(QStringLiteral("Arial"), 7));
    w_Titular = &b.addLabel(14, 32, 50, 5, QString(), Font(QStringLiteral("Arial"), 7));
    QRImage1 = &b.addBarcode(57, 8, 22, 22, report::BarcodeType::QrCode, QString());
}

TRel_Cartao::~TRel_Cartao() = default;

// Reads the card type from the text of QRLabel3, so the caller must set that label before this
// runs; it starts as "Titular".
void TRel_Cartao::antesImprimir()
{
    db::Query* p = cartaoPaciente();
    const QString matricula = cartaoCampo(p, "MATRICULA").trimmed();
    // The holder's line always carries the registration number, for both card types.
    w_Titular->text = cartaoCampo(p, "SEGURADO").trimmed() + QStringLiteral(" ZOZ ") + matricula;
    VALIDADE->text = cartaoData(p, "VALIDADE");
    QRImage1->text.clear();
    // Anything but "Titular" identifies the person by patient code, in print and in the QR code
    // alike. A "Titular" card uses the registration number: 123 prints as "123" and is encoded as
    // "ZOZ123".
    if (QRLabel3->text.trimmed() != QLatin1String("Titular")) {
        QRLabel2->text = QStringLiteral("Inscrição:");
        w_Codigo->text = cartaoCampo(p, "CODIGOPAC");
        QRImage1->text = w_Codigo->text;
    } else {
        QRLabel2->text = QStringLiteral("ZOZ:");
        w_Codigo->text = matricula;
        QRImage1->text = QStringLiteral("ZOZ") + matricula;
    }
    // Hides the code when there is nothing to encode. The prefix keeps the "Titular" text from
    // being empty, so this concerns only the other cards, when the patient code is empty.
    QRImage1->visible = !QRImage1->text.isEmpty();
}

report::Document TRel_Cartao::layout()
{
    antesImprimir();
    return m_relatorio->layout();
}

namespace carteirinha {

// Works like cartaoCor: "2" gives "2-Casado(a)", and whatever is not a single digit from 1 to 5
// gives an empty text, which prints as a blank.
QString estadoCivil(const QString& civil)
{
    static const char* const nomes[] = {"1-Solteiro(a)", "2-Casado(a)", "3-Viuvo(a)", "4-Separação Judicial", "5-Outros"};
    const QString c = civil.trimmed();
    if (c.size() == 1 && c.at(0) >= u'1' && c.at(0) <= u'5') return QString::fromUtf8(nomes[c.at(0).unicode() - u'1']);
    return {};
}

QString sexo(const QString& sexo)
{
    // Case and surrounding spaces do not matter: " f " gives "FEMININO". Other values come back
    // empty.
    const QString c = sexo.trimmed().toUpper();
    if (c == QLatin1String("M")) return QStringLiteral("MASCULINO");
    if (c == QLatin1String("F")) return QStringLiteral("FEMININO");
    return {};
}

TMostraCartaoPaciente& MostraCartaoPaciente()
{
    // Created on first use and kept until the program ends, so the report pointer that ActImprimir
    // returns stays valid after the call. The two functions below follow the same pattern.
    static std::unique_ptr<TMostraCartaoPaciente> folha;
    if (!folha) folha = std::make_unique<TMostraCartaoPaciente>();
    return *folha;
}

TMostraCartao& MostraCartao()
{
    static std::unique_ptr<TMostraCartao> cartao;
    if (!cartao) cartao = std::make_unique<TMostraCartao>();
    return *cartao;
}

TMostraCartao1& MostraCartao1()
{
    static std::unique_ptr<TMostraCartao1> folha;
    if (!folha) folha = std::make_unique<TMostraCartao1>();
    return *folha;
}

// Returns the report used, which belongs to the shared layout and must not be deleted by the
// caller. The result is null when no patient row is open or the user declines a reprint; a
// printing error is shown to the user but does not make it null.
report::Report* ActImprimir(bool direto, QWidget* parent, const QString& arquivoPdf)
{
    TDados* d = Dados();
    db::DataSet* p = d ? DadosPacientes()->Paciente : nullptr;
    if (!p || !p->active() || p->isEmpty()) return nullptr;
    db::Field* senha = p->fieldByName(QStringLiteral("SENHA"));
    if (senha->asString().trimmed().isEmpty()) {
        // The card's password is written into the patient's register.
        if (p->state() == db::State::Browse) {
            // Only a row in Browse needs the right checked and edit() called here; one already
            // being inserted or edited keeps its state. The check comes before the row is touched.
            ExigeDireito(parent, "ALTERAR");
            p->edit();
        }
        // The readable password exists only here, since the hash cannot be turned back into it. It
        // is put into cartaoSenhaNova before the layouts are filled, because that is where they
        // look for it.
        const QString nova = geraSenhaAleatoria(10);
        senha->setValue(geraHashSenha(nova));
        cartaoSenhaNova() = {p->fieldByName(QStringLiteral("CODIGOPAC"))->asString(), nova};
    }
    // Read once before printing and used again at the end, so a patient already marked is not put
    // into edit just to store the same value.
    const bool impresso = p->fieldByName(QStringLiteral("IMPRESSO"))->asString() == QLatin1String("S");
    if (impresso && ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"),
                                    ui::Buttons::YesNo) != ui::Answer::Yes)
        return nullptr;

    // The layout of the installation: config.ini [main] tipocartaosus.
    const QString tipo =
        Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("tipocartaosus")).trimmed()
                            : QString();
    auto imprime = [&](report::Report& r) {
        // A PDF path leads to print() even when direto is false; the preview opens only when
        // neither was asked for.
        if (direto || !arquivoPdf.isEmpty()) {
            report::PrintOptions opcoes;
            opcoes.outputFile = arquivoPdf;
            QString erro;
            if (!r.print(opcoes, &erro) && !erro.isEmpty()) ui::error(erro);
        } else {
            r.preview(parent);
        }
    };
    report::Report* impressa = nullptr;
    // "0" selects the A5 card and "1" the numbered form; any other value falls to the
    // identification sheet.
    if (tipo == QLatin1String("0") || tipo == QLatin1String("1")) {
        if (tipo == QLatin1String("0")) {
            TMostraCartao& c = MostraCartao();
            c.antesImprimir();
            impressa = &c.relatorio();
        } else {
            TMostraCartao1& c = MostraCartao1();
            c.antesImprimir();
            impressa = &c.relatorio();
        }
        imprime(*impressa);
    } else {
        // The sheet carries the header of the company that issues the insurer's cards.
        const QVariant convenio = p->fieldByName(QStringLiteral("CONVENIO"))->value();
        // Opens and moves the shared insurer dataset. This has to precede antesImprimir, because
        // the sheet prints the insurer's name from that row, and the EMPRESA read next comes from
        // it too.
        if (DadosConvenios()->Convenio) {
            if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
            DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
        }
        const QString empresa = cartaoCampo(DadosConvenios()->Convenio, "EMPRESA").trimmed();
        TMostraCartaoPaciente& folha = MostraCartaoPaciente();
        struct VoltaEmpresa {
            TDados* d;
            bool trocou;
            // Switches to company 1 on leaving the block, also when printing throws. Exceptions
            // are caught because one escaping from a destructor would end the program.
            ~VoltaEmpresa()
            {
                if (!trocou) return;
                try {
                    d->MudaEmpresa(1);
                } catch (...) {
                    os::logSwallowed("carteirinha::ActImprimir");
                }
            }
        } volta{d, !empresa.isEmpty() && empresa.toInt() > 0};
        if (volta.trocou) d->MudaEmpresa(empresa.toInt());
        // Filled after the switch, since the header and the logo are read from the company dataset
        // at this moment.
        folha.antesImprimir();
        impressa = &folha.relatorio();
        imprime(*impressa);
    }
    if (!impresso) {
        // The row may already be in edit from the password step or from the caller, hence the
        // test. Storing the change is left to whoever posts the row.
        if (p->state() == db::State::Browse) p->edit();
        p->fieldByName(QStringLiteral("IMPRESSO"))->setValue(QStringLiteral("S"));
    }
    return impressa;
}

}  // namespace carteirinha
