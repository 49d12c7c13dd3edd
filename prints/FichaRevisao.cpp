/*
 * Lays out the A4 sheet of a return visit and offers small formatting helpers in the revisao
 * namespace. Prepara reads the shared patient and CPS1 queries at the rows where they stand, looks
 * up the insurer and the user through queries of its own, and then stacks data blocks, writing
 * boxes and signatures. It calls none of the revisao functions; w_Texto1 and w_Texto2 are printed
 * as they are, so they must be set before it runs. Missing values print as blanks after their
 * captions.
 */
#include "prints/FichaRevisao.h"

#include <algorithm>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <memory>
#include <utility>
#include <vector>

#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"

namespace {

using namespace report;

QString revisaoCampo(db::Query* q, const char* nome) { return impressao::texto(q, nome); }

// Gives a null date when the query is missing, closed or empty, when the column does not exist or
// when the field is null. Any time of day in the field is dropped.
QDate revisaoData(db::Query* q, const char* nome)
{
    // The tests run from left to right, so findField is reached only on an open query that has a
    // row.
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(nome)) : nullptr;
    return f && !f->isNull() ? f->asDateTime().date() : QDate();
}

// One value of a row found by its key, read apart so the shared datasets stay where they are.
QString revisaoLe(const QString& sql, const QString& chave, const char* coluna)
{
    // An empty key is answered without touching the database.
    if (chave.isEmpty()) return QString();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // The SQL passed in must name its parameter :K. The key is bound as an integer, so text that
    // is not a number is looked up as 0.
    q.setParam(QStringLiteral("K"), chave.toInt());
    q.open();
    return revisaoCampo(&q, coluna);
}

QString revisaoDataCurta(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

namespace revisao {

bool DadosCompletos(const QString& endereco, const QString& bairro, const QString& cidade, const QString& uf, const QString& trabalho)
{
    // A field holding only spaces counts as missing, and one missing field is enough for false.
    for (const QString* c : {&endereco, &bairro, &cidade, &uf, &trabalho})
        if (c->trimmed().isEmpty()) return false;
    return true;
}

// An invalid day or hour leaves its place empty while the words around it stay, so without an hour
// the text ends in "às ".
QString Texto1(const QString& codigocps, const QDate& dia, const QTime& hora)
{
    return QStringLiteral("Revisão referente a atendimento No ") + codigocps + QStringLiteral(" realizado em: ") + revisaoDataCurta(dia) +
           QStringLiteral(" às ") + (hora.isValid() ? hora.toString(QStringLiteral("hh:mm:ss")) : QString());
}

QString Texto2(const QString& cid, const QString& profissional)
{
    return QStringLiteral("Constando na Ficha de Atendimento o CID: ") + cid + QStringLiteral("    Profissional: ") + profissional;
}

// Rows 0, 2 and 4 get the yellow. The others get an invalid QColor, which carries no colour at
// all, so the caller has to test isValid() before painting with it.
QColor CorLinha(int linhaDaGrade) { return linhaDaGrade % 2 == 0 ? QColor(255, 255, 217) : QColor(); }

QString DataGrade(const QDate& dia)
{
    // The locale is fixed so that the weekday comes out in Portuguese on a machine set to another
    // language.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return dia.isValid() ? brasil.toString(dia, QStringLiteral("dd/MM/yy ddd")) : QString();
}

// "12345678" becomes "12.34.567-8". A code of another length, or one that already has dots, comes
// back only trimmed.
QString CodigoPrincipal(const QString& codigo)
{
    const QString c = codigo.trimmed();
    static const QRegularExpression oitoDigitos(QStringLiteral("^\\d{8}$"));
    if (!oitoDigitos.match(c).hasMatch()) return c;
    return c.left(2) + u'.' + c.mid(2, 2) + u'.' + c.mid(4, 3) + u'-' + c.mid(7, 1);
}

}  // namespace revisao

Document TFicha_Revisao::Prepara()
{
    // Both queries are shared with the rest of the program; this method reads their current rows
    // and does not move them.
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* cps1 = DadosAtendimento()->CPS1;
    // The sheet is reused: every line is this patient's, none kept from the
    // previous print.
    const QString trabalho = revisaoCampo(pac, "TRABALHO");
    const QDate nasc = revisaoData(pac, "NASC");
    // The insurer's code is the key of two separate lookups below, one for the name and one for
    // the credential code.
    const QString convenio = revisaoCampo(cps1, "CONVENIO");
    const QString sqlConvenio = QStringLiteral("SELECT A_NOME, CODCRED FROM CONVENIO WHERE CONVENIO = :K");
    // The attendant is the user who registered the attendance.
    const QString atendente = revisaoLe(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :K"), revisaoCampo(cps1, "CODIGO"), "A_NOME");
    const QString empresaCodigo =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Ficha de Revisão de Consulta");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    const Font n(QStringLiteral("Arial"), 9, true);

    // The extra 12 holds the title and the two lines of date and hour on its right, which start 2
    // below the company block and end at 2 + 4 + 4 = 10.
    Band& cab = r->addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 12);
    relsql::cabecalhoEmpresa(cab, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresaCodigo), QStringLiteral("E-mail.."));
    const double yt = relsql::kAlturaCabecalhoEmpresa + 2;
    cab.addLabel(0, yt, L, 7, QStringLiteral("Ficha de Revisão de Consulta"), Font(QStringLiteral("Arial"), 14, true)).setAlign(Align::Center);
    // The clock is read once, so the date and the hour printed belong to the same moment even
    // around midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    cab.addLabel(L - 45, yt, 45, 4, QStringLiteral("Data: ") + agora.toString(QStringLiteral("dd/MM/yyyy")), f).setAlign(Align::Right);
    cab.addLabel(L - 45, yt + 4, 45, 4, QStringLiteral("Hora: ") + agora.toString(QStringLiteral("hh:mm:ss")), f).setAlign(Align::Right);

    // The 50 is provisional; the height is set again after the last block is placed.
    Band& corpo = r->addBand(BandType::Title, 50);
    // Each block is as tall as its lines (two to a row) and the next one
    // starts below it: a last line never runs into the next title.
    double proximo = 2;
    // Draws one framed block and moves proximo past it, so the order of the calls is the order on
    // the page. The places are worked out first because the frame's height depends on the number
    // of rows.
    const auto bloco = [&](const QString& titulo, const std::vector<std::pair<QString, QString>>& linhas) {
        // Two to a row; the address takes a row of its own, as wide as the block.
        struct Lugar {
            double x, y, w;
        };
        std::vector<Lugar> lugares;
        int linha = 0;
        bool direita = false;
        for (const auto& l : linhas) {
            // The full-width row is recognised by its caption; changing this text in the patient's
            // block without changing it here would put the address back into half a row.
            const bool inteira = l.first == QStringLiteral("Endereço:");
            // If the left half of the row is already taken, the address starts on the next row and
            // the right half stays empty.
            if (inteira && direita) {
                ++linha;
                direita = false;
            }
            lugares.push_back({direita ? L / 2 : 3, linha * 4.5, inteira ? L - 6 : L / 2 - 5});
            if (inteira || direita) {
                ++linha;
                direita = false;
            } else {
                direita = true;
            }
        }
        // A half-filled last row still counts as a row, and an empty list is given the height of
        // one.
        const int linhasDoBloco = std::max(1, linha + (direita ? 1 : 0));
        const double y = proximo;
        const double h = 3 + (linhasDoBloco - 1) * 4.5 + 4 + 1.5;
        // The patient's nine lines take five rows: h = 3 + 4 * 4.5 + 4 + 1.5 = 26.5, so the next
        // block starts at 2 + 26.5 + 4 = 32.5. Part of that gap of 4 is used by the next title.
        proximo = y + h + 4;
        corpo.addShape(0, y, L, h, ShapeType::Rectangle);
        // The title is placed 2 above the frame's top, so it sits across the border line.
        corpo.addLabel(3, y - 2, 40, 4, titulo, n);
        for (size_t i = 0; i < linhas.size(); ++i)
            corpo.addLabel(lugares[i].x, y + 3 + lugares[i].y, lugares[i].w, 4, linhas[i].first + QStringLiteral(" ") + linhas[i].second, f);
    };
    // The separators are fixed, so an empty part of the address leaves its comma, dash or slash in
    // place.
    const QString endereco = revisaoCampo(pac, "ENDERECO") + QStringLiteral(", ") + revisaoCampo(pac, "BAIRRO") + QStringLiteral(" - ") +
                             revisaoCampo(pac, "CIDADE") + QStringLiteral("/") + revisaoCampo(pac, "UF");
    // The age in this block is counted up to today, not up to the attendance.
    bloco(QStringLiteral(" Paciente "),
          {{QStringLiteral("Nome:"), revisaoCampo(pac, "CODIGOPAC") + QStringLiteral(" ") + revisaoCampo(pac, "A_NOME")},
           {QStringLiteral("Idade:"), nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, QDate::currentDate())) : QString()},
           {QStringLiteral("Endereço:"), endereco},
           {QStringLiteral("Natural:"), revisaoCampo(pac, "NATURALIDADE")},
           {QStringLiteral("Nasc:"), revisaoDataCurta(nasc)},
           {QStringLiteral("Segurado:"), revisaoCampo(pac, "SEGURADO")},
           {QStringLiteral("Telefone:"), revisaoCampo(pac, "TELEFONE")},
           {QStringLiteral("Trabalho:"), trabalho},
           {QStringLiteral("Doc. Identidade:"), revisaoCampo(pac, "IDENTIDADE")}});
    bloco(QStringLiteral(" Documento "),
          {{QStringLiteral("Matricula:"), revisaoCampo(cps1, "MATRICULA")},
           {QStringLiteral("Guia:"), revisaoCampo(cps1, "A_GUIA")},
           {QStringLiteral("Validade da Carteira:"), revisaoDataCurta(revisaoData(cps1, "A_VALIDADE"))},
           {QStringLiteral("Ultimo Pagto:"), revisaoDataCurta(revisaoData(cps1, "A_ULTPAGTO"))},
           {QStringLiteral("Autorização:"), revisaoCampo(cps1, "AUTORIZA")}});
    bloco(QStringLiteral(" Convênio "),
          {{QStringLiteral("Convênio:"), revisaoLe(sqlConvenio, convenio, "A_NOME")},
           {QStringLiteral("Cod. de Credenciamento:"), revisaoLe(sqlConvenio, convenio, "CODCRED")},
           {QStringLiteral("Tipo de Atendimento:"), revisaoCampo(cps1, "CODIGOPLA")}});

    // The three blocks have 5, 3 and 2 rows, which brings proximo to 32.5, 54 and 71, and the band
    // to 70. Adding a line to a block moves everything below it down.
    corpo.height = proximo - 1;

    // The two writing boxes, sized so that the sheet stays on one page.
    Band& caixas = corpo.addChild(142);
    // The boxes cover 2 to 62 and 66 to 126, which leaves the two texts at 130 and 135 inside the
    // band's 142.
    for (const auto& [y, titulo] : {std::pair<double, const char*>{2, "Evolução"}, {66, "Solicitação de Procedimentos"}}) {
        caixas.addShape(0, y, L, 60, ShapeType::Rectangle);
        caixas.addLabel(3, y + 1, 80, 5, QString::fromUtf8(titulo), n);
        // The writing lines start 14 below the top to clear the title: the first box gets them at
        // 16, 24, 32, 40, 48 and 56.
        for (double yl = y + 14; yl < y + 60; yl += 8) caixas.addShape(3, yl, L - 6, 1, ShapeType::HorizontalLine, 0.1);
    }
    caixas.addLabel(0, 130, L, 5, w_Texto1, f);
    caixas.addLabel(0, 135, L, 5, w_Texto2, f);

    Band& sumario = r->addBand(BandType::Summary, 24);
    // Each signature takes half the width less 10, which leaves 20 free between the two lines.
    const double w = L / 2 - 10;
    sumario.addShape(0, 14, w, 1, ShapeType::HorizontalLine, 0.3);
    sumario.addLabel(0, 16, w, 4, QStringLiteral("Assinatura do Paciente/Responsável"), f).setAlign(Align::Center);
    sumario.addShape(L - w, 14, w, 1, ShapeType::HorizontalLine, 0.3);
    sumario.addLabel(L - w, 16, w, 4, QStringLiteral("Diretor Médico"), f).setAlign(Align::Center);
    sumario.addLabel(L - w, 10, w, 4, QStringLiteral("Nome do Medico"), f).setAlign(Align::Center);

    Band& rod = r->addBand(BandType::PageFooter, 6);
    rod.addLabel(0, 0, L / 2, 4, QStringLiteral("Atendente: ") + atendente, Font(QStringLiteral("Arial"), 7));
    rod.addSystemData(L / 2, 0, L / 2, 4, SystemData::PageNumber).setAlign(Align::Right);
    return r->layout();
}
