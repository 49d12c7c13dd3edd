/*
 * Shared helpers that turn database rows, settings and raw values into the text, images and
 * heights a guide prints. Most database lookups go through linha, which runs a parameterised query
 * and hands back its first row as a map; texto then turns a missing or null value into an empty
 * string, so a lookup without a match prints blank. filtroItens and ligaFiltro are two halves of
 * one item filter: the first writes the SQL conditions, the second binds their parameters.
 * posicionaConvenio differs from the rest in that it moves a cursor shared through DadosConvenios.
 */
#include "tiss_guides/GuiasTissApoio.h"

#include <QtCore/QByteArray>

#include <algorithm>

#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/PrecoProcedimento.h"
#include "data/ImagensBanco.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/TextMetrics.h"
#include "platform/text/Rtf.h"
#include "tiss_guides/GuiaSADT.h"

namespace guiastiss {

QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// An absent query, a closed one, one without a current row, an unknown column and a null all give
// an empty string, so callers need no checks of their own.
QString campo(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->recNo() < 0) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    return !f || f->isNull() ? QString() : f->asString().trimmed();
}

QString campo(db::Query& q, const char* nome) { return campo(&q, nome); }

// Keys are upper-cased column names, so look values up in capitals. Without a row the map is empty
// and value() yields an invalid QVariant, which texto reads as empty.
QVariantMap linha(const QString& sql, const QVariantMap& valores)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = valores.begin(); it != valores.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap out;
    if (q.eof()) return out;
    for (int i = 0; i < q.fieldCount(); ++i) out.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return out;
}

QVariantMap convenio(int codigo)
{
    return linha(QStringLiteral("SELECT CONVENIO, A_NOME, ANS, LOGOMARCA, FROMCONVENIO, CODCRED, SOMA_GUIA, TABHON, TABTAXA, TABPROCTISS, "
                                "CODEMERG, NORMAL1, NORMAL2, SABADO1, ESPECIALIDADE, CODESPECIALIDADE, VERSAO_SCHEMA FROM CONVENIO "
                                "WHERE CONVENIO = :C"),
                 {{QStringLiteral("C"), codigo}});
}

void posicionaConvenio(int codigo)
{
    db::Query* cv = DadosConvenios() ? DadosConvenios()->Convenio : nullptr;
    if (!cv) return;
    if (!cv->active()) cv->open();
    // The shared cursor is left alone when it already stands on the wanted row, sparing a search.
    if (campo(cv, "CONVENIO").toInt() != codigo) cv->locate(QStringLiteral("CONVENIO"), {codigo});
}

// Yields the numbers 1 to QTDE, one per row. M holds 0 to 99, and crossing it with itself gives
// A.Y * 100 + B.Y + 1: A.Y = 1 and B.Y = 4 make 105. The result therefore stops at 10000 rows, and
// a QTDE of 0 gives none.
QString sqlSequencia()
{
    return QStringLiteral("WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M WHERE Y < 99) "
                          "SELECT A.Y * 100 + B.Y + 1 AS N FROM M A CROSS JOIN M B WHERE A.Y * 100 + B.Y < :QTDE ORDER BY 1");
}

QStringList filtroItens(const QString& alias, const FiltroGuiaSADT& f)
{
    QStringList l;
    if (f.medico != 0) l << QStringLiteral("AND %1.A_MEDICOS = :MEDICO").arg(alias);
    if (!f.todosItens)
        l << QStringLiteral("AND ((%1.COBRAR IN (:C1, :C2, :C3, :C4)) OR (%1.COBRAR IS NULL AND 1 = :SEMMARCA))").arg(alias);
    if (f.valorMinimo) l << QStringLiteral("AND %1.VALOR >= 0.01").arg(alias);
    return l;
}

void ligaFiltro(db::Query& q, const FiltroGuiaSADT& f)
{
    if (f.medico != 0) q.setParam(QStringLiteral("MEDICO"), f.medico);
    if (f.todosItens) return;
    // The SQL has four fixed places, so only the first four marks of cobrar count.
    for (int i = 0; i < 4; ++i) {
        // A charge mark is one character; unused places take one that matches nothing.
        const QString v = i < f.cobrar.size() && f.cobrar[i].size() == 1 ? f.cobrar[i] : QStringLiteral("\x01");
        q.setParam(QStringLiteral("C%1").arg(i + 1), v);
    }
    // Rows with a null COBRAR pass only when this is 1, as the SQL compares it with 1.
    q.setParam(QStringLiteral("SEMMARCA"), f.semMarca ? 1 : 0);
}

QString apelido(const QString& codigo)
{
    const QString a = PrecoProcedimento().ApelidoProc(codigo);
    return a.isEmpty() ? codigo : a;
}

// The ranges compare text, not numbers; that order agrees with the numeric one for codes of eight
// digits.
bool tabelaConsultaCamed(const QString& camed, int tipo, const QString& codigo, const QString& tipoServico)
{
    if (camed.isEmpty() || tipo != 26) return false;
    return codigo == QLatin1String("10101012") || tipoServico == QLatin1String("B") ||
           (codigo >= QLatin1String("80000000") && codigo <= QLatin1String("89999999")) ||
           (codigo >= QLatin1String("10000000") && codigo <= QLatin1String("19999999"));
}

// Inner joins link service, table and TISS15, so a break anywhere in the chain gives an empty
// string.
QString tabelaDoServico(int codigoServ)
{
    return texto(linha(QStringLiteral("SELECT T.CODIGO FROM SERVICOS S JOIN TABELAHON H ON H.NUMERO = S.TABELA JOIN TISS15 T ON "
                                      "T.CODIGO = H.PADRAOTISS WHERE S.CODIGOSERV = :S"),
                       {{QStringLiteral("S"), codigoServ}})
                     .value(QStringLiteral("CODIGO")));
}

QVariantMap medicoSolicitante(const QString& numero, const QString& sigla, const QString& uf)
{
    bool ok = false;
    const int n = numero.trimmed().toInt(&ok);
    QString sql = QStringLiteral("SELECT FIRST 1 M.CPF, M.NOME, M.CREMEB, M.UF, M.CBO, M.TIPOCONSELHO, T.DESCRICAO, M.UNIMED FROM "
                                 "MEDICOSOLICITANTE M LEFT JOIN TISS12 T ON T.CODIGO = M.TIPOCONSELHO WHERE M.UF = :UF AND "
                                 "(M.CREMEB = :N OR M.CRM = :T)");
    // A number that isn't a plain integer binds -1 for CREMEB, leaving the match to the text
    // column CRM.
    QVariantMap v{{QStringLiteral("UF"), uf.trimmed()}, {QStringLiteral("N"), ok ? n : -1}, {QStringLiteral("T"), numero.trimmed()}};
    if (!sigla.isEmpty()) {
        sql += QStringLiteral(" AND M.TIPOCONSELHO = :SIGLA");
        v.insert(QStringLiteral("SIGLA"), sigla);
    }
    return linha(sql, v);
}

QImage imagemBlob(const QVariant& bytes)
{
    const QByteArray b = bytes.toByteArray();
    QImage img;
    if (b.isEmpty() || !img.loadFromData(b)) return {};
    return img;
}

QImage imagem(const QString& tipo, const QString& nome) { return ImagemBanco(tipo, nome); }

bool ocultaLogo()
{
    return Arquivos::IniConfig &&
           Arquivos::IniConfig->readString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"), QStringLiteral("0")) == QLatin1String("1");
}

// The default covers a missing settings object as well as a missing or empty key.
QString logradouro()
{
    const QString v = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("xml"), QStringLiteral("logradouro")) : QString();
    return v.isEmpty() ? QStringLiteral("081") : v;
}

QString bradescoint()
{
    return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("cps"), QStringLiteral("bradescoint")).trimmed() : QString();
}

// Expects bare digits, because length alone picks the mask: 12345678901 becomes 123.456.789-01.
// Other lengths come back trimmed but unmasked.
QString mascaraDocumento(const QString& d)
{
    const QString c = d.trimmed();
    if (c.size() == 11) return QStringLiteral("%1.%2.%3-%4").arg(c.mid(0, 3), c.mid(3, 3), c.mid(6, 3), c.mid(9, 2));
    if (c.size() == 14) return QStringLiteral("%1.%2.%3/%4-%5").arg(c.mid(0, 2), c.mid(2, 3), c.mid(5, 3), c.mid(8, 4), c.mid(12, 2));
    return c;
}

// Types 2 and 18 win over the plan code and need no query.
QString plano(int tipo, int convenio, int plano)
{
    if (tipo == 2) return QStringLiteral("INDIVIDUAL");
    if (tipo == 18) return QStringLiteral("EMPRESARIAL");
    if (plano == 0) return QString();
    return texto(linha(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CONVENIO = :C AND CODIGO = :P"),
                       {{QStringLiteral("C"), convenio}, {QStringLiteral("P"), plano}})
                     .value(QStringLiteral("DESCRICAO")));
}

// A filled exit type wins; otherwise motive 2 gives 6, 7 gives 4, and anything else, even empty,
// gives 5.
QString tipoSaida(const QString& tipoSaida, const QString& motivo)
{
    if (!tipoSaida.trimmed().isEmpty()) return tipoSaida.trimmed();
    if (motivo.trimmed() == QLatin1String("2")) return QStringLiteral("6");
    if (motivo.trimmed() == QLatin1String("7")) return QStringLiteral("4");
    return QStringLiteral("5");
}

QString textoSimples(const QString& t) { return text::plainTextOf(t).simplified(); }

double alturaTexto(const QString& t, const report::Font& fonte, double largura, double minimo)
{
    if (t.isEmpty()) return minimo;
    report::Font pequena = fonte;
    pequena.size = report::minimumFontSize;
    // Text that fits on one line at the smallest font size keeps the minimum height; only longer
    // text is wrapped, and then at the full size of fonte.
    if (report::metrics::textWidth(t, pequena) <= largura) return minimo;
    const size_t linhas = report::metrics::wrap(t, fonte, largura).size();
    // With a line height of 4 and a minimum of 5, three lines give 12.9, while one line gives 4.9
    // and is raised to 5.
    return std::max(minimo, static_cast<double>(linhas) * report::metrics::lineHeight(fonte) + 0.9);
}

}  // namespace guiastiss
