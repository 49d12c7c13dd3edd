/*
 * Turns database rows, settings and pictures into the pieces a clinical print is built from, and
 * hands the finished document to the printer or the preview. The column readers sit at the bottom:
 * the professional's printed name, the logged user's code, the company blocks and the manual item
 * go through them. The professional, appointment and picture lookups each run their own query on a
 * shared connection and answer with an empty value when no row is found. They use the current rows
 * of the shared datasets, so the caller positions those first. Delivery passes through one
 * replaceable function that lasts for the whole process.
 */
#include "clinical_documents/ReceitaComum.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <functional>

#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Messages.h"

namespace receita {

namespace {

// Hands out a reference to the single stored function, so that setMostrador can assign to it and
// mostra sees the change. The local static is built on first use and starts empty, which means
// normal printing.
Mostrador& receitaMostrador()
{
    static Mostrador m;
    return m;
}

}  // namespace

QString campo(db::Query* ds, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(ds, nome)); }

QDateTime campoData(db::Query* ds, const char* nome) { return db::columnDateTime(ds, nome); }

// Text that is not a whole number, an empty or null column included, becomes 0, and callers rely
// on that as "no code".
int campoInteiro(db::Query* ds, const char* nome) { return campo(ds, nome).toInt(); }

// Looks at the insurer row that is current at the moment of the call, so the insurer must be
// located before the name is printed.
QString Profissional::nomeImpresso() const
{
    return campoInteiro(DadosConvenios()->Convenio, "FROMCONVENIO") == 23 ? apelido : nome;
}

Profissional leProfissional(int codigo)
{
    Profissional p;
    // Codes of zero or below mean nobody, so no query is spent and achado stays false.
    if (codigo <= 0) return p;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The left join keeps a professional who has no speciality; an inner join would make that
    // person count as not found.
    q.setSql(QStringList{QStringLiteral("SELECT M.A_MEDICOS, M.TITULO, M.TIPOCONSELHO, M.A_NOME, M.A_CREMEB, M.UFCREMEB, "
                                        "M.APELIDO, ESPECIALIDADE.NOME FROM MEDICOS M"),
                         QStringLiteral("LEFT JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP=M.ESPECIAL)"),
                         QStringLiteral("WHERE M.A_MEDICOS = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (q.isEmpty()) return p;
    // Reads by position in the select, with null as empty text. Position 0 is the code itself and
    // is not read back, so TITULO is 1 and the speciality's name is 7; a column inserted in the
    // middle would shift the assignments below.
    const auto t = [&q](int i) { return q.field(i)->isNull() ? QString() : q.field(i)->asString().trimmed(); };
    p.achado = true;
    p.codigo = codigo;
    p.titulo = t(1);
    p.tipoConselho = t(2);
    p.nome = t(3);
    p.cremeb = t(4);
    p.ufCremeb = t(5);
    p.apelido = t(6);
    p.especialidade = t(7);
    return p;
}

int medicoLogado() { return campoInteiro(DadosUsuarios()->Vendedor, "MEDICO"); }

QString retornoMarcado(const QDateTime& depois, int codigoPac, int medico)
{
    // Without a valid reference day or a patient there is nothing to search for, and the empty
    // result lets the caller print no return line.
    if (!depois.isValid() || codigoPac <= 0) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 DATA, HORA FROM MARCACAO"),
                         QStringLiteral("WHERE DATA > :DIA AND CODIGOPAC = :CODIGOPAC AND A_MEDICOS = :MEDICO AND CODIGOPAC > 0"),
                         QStringLiteral("ORDER BY DATA, HORA")});
    // The time of day is dropped: with a reference of 10 March at 14:00 the search starts from 10
    // March as a whole day.
    q.setParam(QStringLiteral("DIA"), depois.date());
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.setParam(QStringLiteral("MEDICO"), medico);
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return {};
    // The locale is fixed so that the weekday comes out in Portuguese whatever the workstation's
    // own language is.
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    const QDate dia = q.field(0)->asDateTime().date();
    // An appointment stored without an hour still prints, as 00:00.
    const QTime hora = q.field(1)->isNull() ? QTime(0, 0) : q.field(1)->asDateTime().time();
    return QStringLiteral("Retorno marcado para ") + pt.toString(dia, QStringLiteral("dddd dd/MM/yyyy")) +
           QStringLiteral(" às ") + hora.toString(QStringLiteral("hh:mm"));
}

QImage assinatura(int medico, const QString& nome)
{
    if (medico <= 0) return {};
    // The group name is the word plus the code, so professional 12 is looked up under "medicos12".
    return imagemBanco(QStringLiteral("medicos") + QString::number(medico), nome);
}

QImage imagemBanco(const QString& tipo, const QString& nome)
{
    // An installation without the image bank prints without the picture.
    if (!SGBD()->Imagens || SGBD()->Imagens->databaseName().trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
    q.setSql(QStringList{QStringLiteral("SELECT IMAGEM FROM IMAGENS"),
                         QStringLiteral("WHERE TIPO = :TIPO AND NOME = :NOME"), QStringLiteral("ORDER BY CODIGO ASC")});
    q.setParam(QStringLiteral("TIPO"), tipo);
    q.setParam(QStringLiteral("NOME"), nome);
    q.open();
    // Only the first row counts. If its picture is null the result is a null image, and later rows
    // of the same name are not tried.
    if (q.isEmpty() || q.field(0)->isNull()) return {};
    const QByteArray bytes = q.field(0)->value().toByteArray();
    QImage img;
    if (bytes.isEmpty() || !img.loadFromData(bytes, "JPG")) return {};
    return img;
}

// Texts are read while the band is being built, so the company row must be current by then; only
// the logo is given the dataset itself. Everything right of the logo starts at 25 mm and takes its
// width from largura: at 128 mm the name gets 103 mm and the telephone 23 mm.
void cabecalhoEmpresa(report::Band& banda, double largura)
{
    using namespace report;
    db::Query* empresa = DadosEmpresa()->Empresas;
    const Font pequena(QStringLiteral("Arial"), 8);
    banda.addDbImage(0, 0, 22, 18, QStringLiteral("LOGO"), empresa).keepAspect = true;
    banda.addLabel(25, 0, largura - 25, 6, campo(empresa, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 12, true));
    banda.addLabel(25, 6, 80, 4, QStringLiteral("CNPJ: ") + campo(empresa, "CNPJ"), pequena);
    banda.addLabel(25, 10, largura - 25, 4, QStringLiteral("Endereço: ") + campo(empresa, "ENDERECO"), pequena);
    banda.addLabel(25, 14, 80, 4, QStringLiteral("Cidade..: ") + campo(empresa, "CIDADE"), pequena);
    banda.addLabel(105, 14, largura - 105, 4, QStringLiteral("Telefone: ") + campo(empresa, "TELEFONE"), pequena);
    banda.addLabel(25, 18, largura - 25, 4, QStringLiteral("E-mail..: ") + campo(empresa, "EMAIL"), pequena);
    banda.addShape(0, 23, largura, 0.3, ShapeType::HorizontalLine);
}

void cabecalhoEmpresaEstatistica(report::Band& banda, double largura, const QString& rotuloEmail)
{
    using namespace report;
    db::Query* e = DadosEmpresa()->Empresas;
    banda.addDbImage(0, 0, 25, 20, QStringLiteral("LOGO"), e);
    banda.addExpression(28, 0, largura - 28, 6, [e] { return campo(e, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    const Font normal(QStringLiteral("Arial"), 8);
    const auto linha = [&banda, normal](double y, const QString& rotulo, std::function<QString()> v) {
        // The inner function runs when the band prints, after this method has returned, so it
        // holds its own copies of the caption and the reader. Capturing them by reference would
        // leave it pointing at dead locals.
        banda.addExpression(28, y, 130, 4, [rotulo, v] { return rotulo + QLatin1Char(' ') + v(); }).font = normal;
    };
    linha(6, QStringLiteral("Endereço:"), [] { return enderecoEmpresa(); });
    linha(10, QStringLiteral("Cidade..:"), [e] { return campo(e, "CIDADE"); });
    linha(14, QStringLiteral("CNPJ:"), [e] { return campo(e, "CNPJ"); });
    linha(18, rotuloEmail, [e] { return campo(e, "EMAIL"); });
    linha(22, QStringLiteral("Telefone:"), [e] { return campo(e, "TELEFONE"); });
}

QString enderecoEmpresa()
{
    db::Query* e = DadosEmpresa()->Empresas;
    return campo(e, "ENDERECO") + QStringLiteral(", ") + campo(e, "NUMERO") + QStringLiteral(" - ") + campo(e, "BAIRRO");
}

QString opcaoRelatorio(const QString& chave, const QString& padrao)
{
    // While no user settings file is loaded, the caller's default stands in for every key.
    if (!Arquivos::IniUsuario) return padrao;
    return Arquivos::IniUsuario->readString(QStringLiteral("relatorios"), chave, padrao);
}

// The key is read with an empty default, so a missing key and a blank one both end up as padrao in
// inteiroDaOpcao.
int opcaoRelatorioInteira(const QString& chave, int padrao) { return inteiroDaOpcao(opcaoRelatorio(chave), padrao); }

int inteiroDaOpcao(const QString& valor, int padrao)
{
    const QString v = valor.trimmed();
    if (v.isEmpty()) return padrao;
    bool ok = false;
    // The whole trimmed text must be a number: " 12 " gives 12, while "12mm" shows the message and
    // aborts instead of falling back to padrao.
    const int n = v.toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'") + v + QStringLiteral("' não é um número inteiro válido."));
        db::abort();
    }
    return n;
}

QButtonGroup* grupoOpcoes(QGroupBox* caixa, const QStringList& opcoes, int colunas)
{
    // The group, the layout and the buttons all have the box as parent, so the box frees them and
    // the caller must not. No option is checked here; that is left to the caller.
    auto* grupo = new QButtonGroup(caixa);
    auto* layout = new QGridLayout(caixa);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new QRadioButton(opcoes.at(i), caixa);
        grupo->addButton(b, i);
        // Fills row by row: with 3 columns, option 4 lands in row 1, column 1, counting from 0.
        // This division needs colunas to be at least 1.
        layout->addWidget(b, i / colunas, i % colunas);
    }
    return grupo;
}

QString rtfParaHtml(const QString& rtf)
{
    // Blank text returns early because toHtml on an empty document still yields a full HTML
    // skeleton, which would no longer test as empty.
    if (rtf.trimmed().isEmpty()) return {};
    QTextDocument doc;
    text::rtfToDocument(rtf, &doc);
    return doc.toHtml();
}

void gravaEReabre(db::DataSet& ds)
{
    // The key has to be taken before the close, which loses the current row. With a null key the
    // dataset simply stays where the reopening put it.
    const QVariant chave = ds.fieldByName(QStringLiteral("INDICE"))->value();
    ds.transaction()->commitRetaining();
    ds.close();
    ds.open();
    if (!chave.isNull()) ds.locate(QStringLiteral("INDICE"), {chave});
}

bool mostra(const report::Document& doc, bool direto)
{
    // The replacement takes precedence over both printing and previewing, and its call always
    // counts as delivered.
    if (receitaMostrador()) {
        receitaMostrador()(doc, direto);
        return true;
    }
    if (direto) {
        QString erro;
        // A failed print shows the reason to the user here, so callers need only act on the false
        // result.
        if (report::print(doc, report::PrintOptions{}, &erro)) return true;
        ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return false;
    }
    return report::preview(doc);
}

// Passing an empty function brings back normal printing and preview.
void setMostrador(Mostrador m) { receitaMostrador() = std::move(m); }

QString itemManual(db::Query* cps7)
{
    // A filled MEDICAMENTO means a structured item, whose parts are printed by other means, so the
    // whole text is withheld.
    return campo(cps7, "MEDICAMENTO").isEmpty() ? campo(cps7, "NOME") : QString();
}

}  // namespace receita
