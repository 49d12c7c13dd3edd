/*
 * Builds the administration's printed lists in two steps. A form's constructor draws its bands
 * once, through the shared frame and column helpers, and binds them to a query that stays closed;
 * layout() then sets the condition and parameters and hands over to listasGera, which opens the
 * query, prints and closes it. The printed values are lambdas that read the query's current row
 * during printing, so a form can be laid out again with other arguments. Two of the forms receive
 * their whole SQL in layout(); the others set it in the constructor and at most replace its WHERE
 * line, found by index.
 */
#include "administration/ListasAcesso.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <functional>

#include "core/Formatacao.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace listasacesso {

// The company's data and the title are taken when the form is built, not when it prints, so a form
// kept alive goes on showing the company it was built with. The caller places its own bands within
// the returned width.
double moldura(report::Report& r, const QString& titulo, report::Orientation orientacao, const QString& identificador, const QColor& cor,
               const Moldura& m, report::Band** cabecalho)
{
    using namespace report;
    r.title = titulo;
    r.setPage(Paper::A4, orientacao, {10, 10, 10, 10});
    // A4 is 210 x 297 mm and the margins take 10 on each side: 210 - 20 = 190 upright, 297 - 20 =
    // 277 lying. The margins above and these widths must change together.
    const double largura = orientacao == Orientation::Portrait ? 190 : 277;
    TSGBD* s = SGBD();
    const relsql::Empresa empresa = relsql::leEmpresa(*s->Fatura, *s->TransFatura);
    // The title label is 7 high and starts right under the company's block, so the default
    // alturaTitulo of 8 leaves 1 mm below it. A caller that wants more lines in the header asks
    // for a larger height and adds them through `cabecalho`.
    Band& topo = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + m.alturaTitulo);
    relsql::cabecalhoEmpresa(topo, largura, empresa, QStringLiteral("E-mail..:"));
    topo.addLabel(0, relsql::kAlturaCabecalhoEmpresa, largura, 7, titulo, Font(QStringLiteral("Arial"), 12, true))
        .setAlign(Align::Center);
    if (cabecalho) *cabecalho = &topo;
    Band& rodape = r.addBand(BandType::PageFooter, 10);
    const Font pequena(QStringLiteral("Arial"), 7);
    // The fill covers the whole band, so it is added ahead of the line and the texts that share
    // its area.
    if (m.rodapeColorido) rodape.addShape(0, 0, largura, 10, ShapeType::Rectangle, 0).background = cor;
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine).color = cor;
    rodape.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(65, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The name takes what the fixed items leave: in portrait 190 - 125 = 65, from 95 to 160, where
    // the identifier's 30 begin; in landscape 152, from 95 to 247.
    Item& usuario = rodape.addLabel(95, 1, largura - 125, 4, NomeUsuarioLogado(), pequena);
    rodape.addLabel(largura - 30, 1, 30, 4, identificador, pequena).setAlign(Align::Right);
    Item& assinatura = rodape.addLabel(0, 5, largura, 4, empresa.razaoSocial, pequena);
    if (m.usuarioColorido) usuario.color = cor;
    if (m.empresaColorida) assinatura.color = cor;
    return largura;
}

}  // namespace listasacesso

namespace {

using report::Font;

// The text of a column in the current row, for the print lambdas. With `formato` the value is read
// as a date and written in that pattern; without it the text goes through core::TextoImpresso
// together with the field's own name, which may differ in case from `nome`.
QString listasCampo(db::Query* q, const char* nome, const char* formato = nullptr)
{
    // A closed or empty query, an unknown column and a null value all give an empty text, so a
    // label such as "Ativo: " still prints with nothing after it.
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QString::fromLatin1(nome));
    if (!f || f->isNull()) return {};
    if (formato) return f->asDateTime().toString(QString::fromLatin1(formato));
    return core::TextoImpresso(f->fieldName(), f->asString());
}

// A query of the form's own, not yet open, on the shared connection and transaction. As no two
// forms share one, the SQL and parameters of one list cannot disturb another.
std::unique_ptr<db::Query> listasConsulta()
{
    TSGBD* s = SGBD();
    return std::make_unique<db::Query>(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
}

// The frame with the company's report colour, which the caller's bands use too.
double listasMoldura(report::Report& r, const QString& titulo, report::Orientation orientacao, const QString& identificador,
                     QColor& cor)
{
    TSGBD* s = SGBD();
    // The colour has to be read before the frame is drawn, since the footer's line already uses
    // it; `cor` carries it back for the column titles.
    cor = relsql::corRelatorio(*s->Fatura, *s->TransFatura);
    return listasacesso::moldura(r, titulo, orientacao, identificador, cor);
}

// One printed column: its title, its left edge and width in mm from the left margin, and the field
// it shows. The texts are bare pointers, so they must be literals or outlive the call; titles are
// decoded as UTF-8.
struct ListasColuna {
    const char* titulo;
    double x, w;
    const char* campo;
};

// Adds the title band and one expression per column, titles and values sharing the same x and
// width so that they line up. A caller passes its own `detalhe` when the row needs another height,
// a beforePrint or further items; otherwise a plain row of 5 mm is made here.
void listasColunas(report::Report& r, db::Query* q, const QList<ListasColuna>& colunas, const QColor& cor,
                   report::Band* detalhe = nullptr)
{
    using namespace report;
    Band& titulos = r.addBand(BandType::ColumnHeader, 6);
    if (!detalhe) detalhe = &r.addBand(BandType::Detail, 5);
    const Font negrito(QStringLiteral("Arial"), 8, true), normal(QStringLiteral("Arial"), 8);
    for (const ListasColuna& c : colunas) {
        titulos.addLabel(c.x, 0.5, c.w, 5, QString::fromUtf8(c.titulo), negrito).color = cor;
        // The lambda runs long after this loop has ended, so it holds its own copy of the field
        // name and not a reference to `c`.
        const QByteArray campo(c.campo);
        detalhe->addExpression(c.x, 0, c.w, 5, [q, campo] { return listasCampo(q, campo.constData()); }).font = normal;
    }
}

// Lays the form out over its query; no page when the query has no rows.
report::Document listasGera(report::Report& r, db::Query& q)
{
    // The layout must run between open and close, because the bands read the open query. With no
    // rows the default Document goes back untouched, without pages.
    q.open();
    report::Document doc;
    if (!q.isEmpty()) doc = r.layout();
    q.close();
    return doc;
}

}  // namespace

// ------------------------------------------------------------------ TListaAcesso

TListaAcesso::TListaAcesso()
    : m_consulta(listasConsulta()), m_usuario(listasConsulta()), m_relatorio(std::make_unique<report::Report>())
{
    // Consulta is only a second name for the query that m_consulta owns; it must not be deleted or
    // kept beyond the form.
    Consulta = m_consulta.get();
    using namespace report;
    report::Report& r = *m_relatorio;
    QColor cor;
    const double largura = listasMoldura(r, QStringLiteral("Listagem de Acesso por Usuário"), Orientation::Portrait,
                                         QStringLiteral("ListaAcesso"), cor);
    r.setDataSet(Consulta);
    db::Query* q = Consulta;
    // The group breaks when OPERADOR changes from one row to the next, so it relies on layout()
    // ordering by OPERADOR first; in another order the same user would head several groups.
    Band& grupo = r.addGroupHeader(7, QStringLiteral("OPERADOR"));
    // The lambdas keep the bare query pointer. That holds because the query and the report belong
    // to the same form, and the query, declared first, is destroyed after the report.
    grupo.addExpression(0, 1, largura, 5, [q] {
        return QStringLiteral("Usuário: ") + listasCampo(q, "OPERADOR") + QStringLiteral(" - ") + listasCampo(q, "A_NOME") +
               QStringLiteral("   Data Cadastro: ") + listasCampo(q, "USERDATA1", "dd/MM/yyyy") +
               QStringLiteral("   Ativo: ") + listasCampo(q, "ATIVO");
    }).font = Font(QStringLiteral("Arial"), 9, true);
    listasColunas(r, q,
                  {{"Acesso", 0, 20, "ACESSO"},
                   {"Nome da Rotina", 22, 110, "PROGRAMA"},
                   {"Incluir", 135, 18, "INCLUIR"},
                   {"Alterar", 153, 18, "ALTERAR"},
                   {"Excluir", 171, 18, "EXCLUIR"}},
                  cor);
}

// Defined here and not in the header, where db::Query and report::Report are only declared:
// unique_ptr needs the full types to delete them. The other forms do the same.
TListaAcesso::~TListaAcesso() = default;

// Writes the SQL anew on every call. The LEFT JOIN keeps rights whose user has no row in USUARIOS;
// their heading shows the code with an empty name.
report::Document TListaAcesso::layout(int operador)
{
    Consulta->close();
    Consulta->clearParams();
    Consulta->setSql(QStringList{
        QStringLiteral("select A.ACESSO, A.OPERADOR, A.PROGRAMA, A.INCLUIR, A.ALTERAR, A.EXCLUIR, U.A_NOME, U.USERDATA1, "
                       "U.ATIVO from AcessosM A LEFT JOIN USUARIOS U ON U.CODIGO = A.OPERADOR"),
        operador > 0 ? QStringLiteral("WHERE A.OPERADOR = :OPERADOR") : QStringLiteral("WHERE A.OPERADOR>0"),
        QStringLiteral("ORDER BY A.OPERADOR, A.PROGRAMA")});
    // The parameter exists only in the first form of the WHERE: 7 gives "A.OPERADOR = :OPERADOR"
    // with 7, while 0 or a negative number gives "A.OPERADOR>0" and nothing to set. The
    // clearParams above drops the value of an earlier call.
    if (operador > 0) Consulta->setParam(QStringLiteral("OPERADOR"), operador);
    return listasGera(*m_relatorio, *Consulta);
}

// ------------------------------------------------------------------ TListaPerfil

TListaPerfil::TListaPerfil() : m_perfis(listasConsulta()), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    report::Report& r = *m_relatorio;
    QColor cor;
    const double largura = listasMoldura(r, QStringLiteral("Listagem de Perfil de Usuários"), Orientation::Portrait,
                                         QStringLiteral("ListaPerfil"), cor);
    // Every profile, with its rights when it has any.
    m_perfis->setSql(QStringList{QStringLiteral("SELECT F.FUNCAO, F.NOME, P.PROGRAMA, P.INCLUIR, P.ALTERAR, P.EXCLUIR "
                                                "FROM FUNCAO F LEFT JOIN PERFILAM P ON P.FUNCAO = F.FUNCAO"),
                                 QStringLiteral("ORDER BY F.NOME, F.FUNCAO, P.PROGRAMA")});
    db::Query* q = m_perfis.get();
    r.setDataSet(q);
    // Rows are ordered by name, yet the group breaks on the code: with FUNCAO second in the ORDER
    // BY, two profiles of the same name stay two groups.
    Band& grupo = r.addGroupHeader(7, QStringLiteral("FUNCAO"));
    grupo.addExpression(0, 1, largura, 5, [q] { return QStringLiteral("Perfil: ") + listasCampo(q, "NOME"); }).font =
        Font(QStringLiteral("Arial"), 9, true);
    Band& detalhe = r.addBand(BandType::Detail, 5);
    // A profile without rights comes from the LEFT JOIN as a single row with PROGRAMA null.
    // Returning false leaves that row out, so the profile prints its heading alone instead of a
    // blank line.
    detalhe.beforePrint = [q](Band&) { return !listasCampo(q, "PROGRAMA").isEmpty(); };
    listasColunas(r, q,
                  {{"Nome da Rotina", 0, 120, "PROGRAMA"},
                   {"Incluir", 125, 20, "INCLUIR"},
                   {"Alterar", 145, 20, "ALTERAR"},
                   {"Excluir", 165, 20, "EXCLUIR"}},
                  cor, &detalhe);
}

TListaPerfil::~TListaPerfil() = default;

// The SQL has no parameters and is fixed in the constructor; listasGera closes the query after
// printing, so each call reads the profiles afresh.
report::Document TListaPerfil::layout() { return listasGera(*m_relatorio, *m_perfis); }

// ------------------------------------------------------------------ TListaAcesso2

TListaAcesso2::TListaAcesso2() : m_consulta(listasConsulta()), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    report::Report& r = *m_relatorio;
    QColor cor;
    const double largura = listasMoldura(r, QStringLiteral("Listagem de Usuários com Acesso a Tela"), Orientation::Portrait,
                                         QStringLiteral("ListaAcesso2"), cor);
    // The INNER JOIN leaves out rights whose user no longer has a row in USUARIOS, unlike the list
    // per user above.
    m_consulta->setSql(QStringList{
        QStringLiteral("SELECT A.OPERADOR, U.A_NOME AS NOMEUSUARIO, A.INCLUIR, A.ALTERAR, A.EXCLUIR FROM ACESSOSM A"),
        QStringLiteral("INNER JOIN USUARIOS U ON U.CODIGO = A.OPERADOR"), QStringLiteral("WHERE A.PROGRAMA = :PROGRAMA")});
    db::Query* q = m_consulta.get();
    r.setDataSet(q);
    Band& titulo = r.addBand(BandType::Title, 7);
    // Captures the form and not the text, since m_programa is still empty here and gets its value
    // in layout(), before printing starts.
    titulo.addExpression(0, 1, largura, 5, [this] { return QStringLiteral("Tela: ") + m_programa; }).font =
        Font(QStringLiteral("Arial"), 10, true);
    listasColunas(r, q,
                  {{"Nome da Usuário", 0, 120, "NOMEUSUARIO"},
                   {"Incluir", 125, 20, "INCLUIR"},
                   {"Alterar", 145, 20, "ALTERAR"},
                   {"Excluir", 165, 20, "EXCLUIR"}},
                  cor);
}

TListaAcesso2::~TListaAcesso2() = default;

report::Document TListaAcesso2::layout(const QString& programa)
{
    m_programa = programa;
    m_consulta->close();
    m_consulta->setParam(QStringLiteral("PROGRAMA"), programa);
    return listasGera(*m_relatorio, *m_consulta);
}

// ------------------------------------------------------------------ TListaUserDepto

TListaUserDepto::TListaUserDepto() : m_consulta(listasConsulta()), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    report::Report& r = *m_relatorio;
    QColor cor;
    const double largura = listasMoldura(r, QStringLiteral("Usuários por Departamento"), Orientation::Landscape,
                                         QStringLiteral("xListaUserDepto"), cor);
    m_consulta->setSql(QStringList{
        QStringLiteral("SELECT U.CODIGO, U.A_NOME, U.TELEFONE1, U.CELULAR AS TELEFONE2, U.matricula, D.nome, U.funcao, "
                       "U.email, U.endereco, U.bairro, U.dataadmissao"),
        QStringLiteral("FROM USUARIOS U"), QStringLiteral("LEFT JOIN DEPTO D on (D.depto=U.depto)"),
        QStringLiteral("WHERE U.ATIVO='S' "), QStringLiteral("ORDER BY 6, 2"), QStringLiteral("ASC")});
    db::Query* q = m_consulta.get();
    r.setDataSet(q);
    // The key is the department's printed name, not its code. Users without a department share one
    // group with an empty name, and two departments of the same name print as one.
    Band& grupo = r.addGroupHeader(7, [q] { return QVariant(listasCampo(q, "NOME")); });
    grupo.addExpression(0, 1, largura, 5, [q] { return QStringLiteral("Depto: ") + listasCampo(q, "NOME"); }).font =
        Font(QStringLiteral("Arial"), 9, true);
    // Twice the usual height: the columns take the first 5 mm and the address line the next 5.
    Band& detalhe = r.addBand(BandType::Detail, 10);
    listasColunas(r, q,
                  {{"Codigo", 0, 15, "CODIGO"},
                   {"Nome Completo", 16, 80, "A_NOME"},
                   {"Telefone", 97, 25, "TELEFONE1"},
                   {"Tel. Aux.", 123, 25, "TELEFONE2"},
                   {"Função", 149, 60, "FUNCAO"},
                   {"Matricula", 210, 22, "MATRICULA"}},
                  cor, &detalhe);
    const Font normal(QStringLiteral("Arial"), 8);
    // Added apart from the table because listasColunas has no date format; 233 + 44 = 277 ends at
    // the right margin.
    detalhe.addExpression(233, 0, 44, 5, [q] { return listasCampo(q, "DATAADMISSAO", "dd/MM/yyyy"); }).font = normal;
    // The title band is the one listasColunas has just made, so this line must come after that
    // call.
    r.band(BandType::ColumnHeader)->addLabel(233, 0.5, 44, 5, QStringLiteral("Data Admissão"), Font(QStringLiteral("Arial"), 8, true))
        .color = cor;
    detalhe.addExpression(16, 5, largura - 16, 5, [q] {
        return QStringLiteral("Endereço: ") + listasCampo(q, "ENDERECO") + QStringLiteral("   Bairro: ") + listasCampo(q, "BAIRRO") +
               QStringLiteral("   E-mail: ") + listasCampo(q, "EMAIL");
    }).font = normal;
}

TListaUserDepto::~TListaUserDepto() = default;

report::Document TListaUserDepto::layout(int depto)
{
    m_consulta->close();
    m_consulta->clearParams();
    // Only a negative code lifts the department condition; 0 is searched like any other code. Both
    // branches write the line, since the form may still hold the condition of an earlier call.
    if (depto < 0) {
        m_consulta->setSqlLine(3, QStringLiteral("WHERE U.ATIVO='S' "));
    } else {
        m_consulta->setSqlLine(3, QStringLiteral("WHERE U.ATIVO='S' AND U.depto = :DEPTO"));
        m_consulta->setParam(QStringLiteral("DEPTO"), depto);
    }
    return listasGera(*m_relatorio, *m_consulta);
}

// ------------------------------------------------------------------ TListaLogUser

TListaLogUser::TListaLogUser() : m_consulta(listasConsulta()), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    report::Report& r = *m_relatorio;
    QColor cor;
    const double largura = listasMoldura(r, QStringLiteral("Lista de Log de Usuário"), Orientation::Portrait,
                                         QStringLiteral("ListaLogUser"), cor);
    m_consulta->setSql(QStringList{
        QStringLiteral("SELECT L.USUARIO, USUARIOS.A_NOME, L.SISTEMA, cast(L.Entrada as Date) Data, L.ENTRADA, L.SAIDA, L.IP, "
                       "L.VERSAO FROM LOGUSUARIO L"),
        QStringLiteral("INNER JOIN USUARIOS ON (USUARIOS.CODIGO = L.USUARIO)"),
        QStringLiteral("WHERE ( L.ENTRADA BETWEEN :data1 AND :data2 ) and L.USUARIO = :usuario"),
        QStringLiteral("group by 1,2,3,4,5,6,7,8"), QStringLiteral("ORDER BY 4, 5")});
    db::Query* q = m_consulta.get();
    r.setDataSet(q);
    const Font negrito(QStringLiteral("Arial"), 8, true), normal(QStringLiteral("Arial"), 8);
    // The column header band carries the user's code and name here; the column titles go into the
    // day's group header instead, under the date, hence its height of 11.
    Band& cab = r.addBand(BandType::ColumnHeader, 6);
    cab.addExpression(0, 0.5, largura, 5, [q] {
        return QStringLiteral("Cód.: ") + listasCampo(q, "USUARIO") + QStringLiteral("   Nome: ") + listasCampo(q, "A_NOME");
    }).font = negrito;
    Band& grupo = r.addGroupHeader(11, QStringLiteral("DATA"));
    grupo.addExpression(0, 0.5, largura, 5, [q] { return QStringLiteral("Data: ") + listasCampo(q, "DATA", "dd/MM/yyyy"); })
        .font = negrito;
    const ListasColuna colunas[] = {{"Entrada", 0, 38, "ENTRADA"}, {"Saída", 40, 38, "SAIDA"}, {"Versão", 80, 35, "VERSAO"},
                                    {"IP", 117, 35, "IP"},           {"Sistema", 154, 36, "SISTEMA"}};
    Band& detalhe = r.addBand(BandType::Detail, 5);
    // Does the work of listasColunas by hand, because the titles belong to the group band and two
    // of the fields need date and time.
    for (const ListasColuna& c : colunas) {
        grupo.addLabel(c.x, 5.5, c.w, 5, QString::fromUtf8(c.titulo), negrito).color = cor;
        const QByteArray campo(c.campo);
        // Only these two get the pattern with seconds; for the others the null format makes
        // listasCampo print the plain text.
        const bool hora = campo == "ENTRADA" || campo == "SAIDA";
        detalhe.addExpression(c.x, 0, c.w, 5, [q, campo, hora] {
            return listasCampo(q, campo.constData(), hora ? "dd/MM/yyyy hh:mm:ss" : nullptr);
        }).font = normal;
    }
}

TListaLogUser::~TListaLogUser() = default;

// BETWEEN takes in both ends exactly as given, so the caller must choose the times: an `ate` of
// 31/03 00:00 leaves out a login of 31/03 08:00.
report::Document TListaLogUser::layout(int usuario, const QDateTime& de, const QDateTime& ate, const QString& sistema)
{
    m_consulta->close();
    m_consulta->clearParams();
    QString condicao = QStringLiteral("WHERE ( L.ENTRADA BETWEEN :data1 AND :data2 ) and L.USUARIO = :usuario");
    if (!sistema.isEmpty() && sistema != QLatin1String("Todos")) {
        condicao += QStringLiteral(" and Upper(L.SISTEMA)=Upper(:sistema)");
        m_consulta->setParam(QStringLiteral("sistema"), sistema);
    }
    m_consulta->setSqlLine(2, condicao);
    m_consulta->setParam(QStringLiteral("data1"), de);
    m_consulta->setParam(QStringLiteral("data2"), ate);
    m_consulta->setParam(QStringLiteral("usuario"), usuario);
    return listasGera(*m_relatorio, *m_consulta);
}

// ------------------------------------------------------------------ TListaUserNasc

TListaUserNasc::TListaUserNasc() : m_consulta(listasConsulta()), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    report::Report& r = *m_relatorio;
    QColor cor;
    const double largura = listasMoldura(r, QStringLiteral("Listagem de Aniversariantes"), Orientation::Portrait,
                                         QStringLiteral("ListaUserNasc"), cor);
    db::Query* q = m_consulta.get();
    r.setDataSet(q);
    Band& grupo = r.addGroupHeader(7, QStringLiteral("MES"));
    grupo.addExpression(0, 1, largura, 5, [q] { return QStringLiteral("Mês: ") + listasCampo(q, "MES"); }).font =
        Font(QStringLiteral("Arial"), 9, true);
    // Each month's heading sets the count back to 0 and each row adds 1 before it prints: three
    // people in March get 1, 2, 3 and the first of April gets 1 again. Both hooks return true so
    // that their bands always print.
    grupo.beforePrint = [this](Band&) {
        m_numero = 0;
        return true;
    };
    Band& detalhe = r.addBand(BandType::Detail, 5);
    detalhe.beforePrint = [this](Band&) {
        ++m_numero;
        return true;
    };
    listasColunas(r, q,
                  {{"Nome Completo", 14, 70, "A_NOME"},
                   {"Telefone", 86, 25, "TELEFONE1"},
                   {"Telefone Sec", 112, 25, "TELEFONE2"},
                   {"Dia", 138, 10, "DIA"},
                   {"Email", 149, 41, "EMAIL"}},
                  cor, &detalhe);
    // Despite its title this column shows the running number, not the CODIGO field. It fills the
    // 13 mm left free by the table, which starts at 14.
    r.band(BandType::ColumnHeader)->addLabel(0, 0.5, 13, 5, QStringLiteral("Codigo"), Font(QStringLiteral("Arial"), 8, true)).color = cor;
    detalhe.addExpression(0, 0, 13, 5, [this] { return QString::number(m_numero); }).font = Font(QStringLiteral("Arial"), 8);
}

TListaUserNasc::~TListaUserNasc() = default;

// Positions 6 and 7 are MES and DIA, so the order ignores the year of birth. Users without a
// NASCIMENTO are not filtered out; their month and day are null and print empty.
QString TListaUserNasc::ConsultaUsuarios()
{
    return QStringLiteral("select CODIGO, A_NOME, TELEFONE1, CELULAR TELEFONE2, NASCIMENTO, EXTRACT( MONTH FROM Usuarios.NASCIMENTO) "
                          "AS MES,  EXTRACT( DAY FROM Usuarios.NASCIMENTO) AS DIA, EMAIL FROM USUARIOS Usuarios ORDER BY 6, 7 ASC");
}

// The text must order its rows by MES, or a month would appear in several groups, each numbered
// from 1. A column it lacks prints blank in the table.
report::Document TListaUserNasc::layout(const QString& consulta)
{
    m_consulta->close();
    m_consulta->clearParams();
    m_consulta->setSql(consulta);
    return listasGera(*m_relatorio, *m_consulta);
}
