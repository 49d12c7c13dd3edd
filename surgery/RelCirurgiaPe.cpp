/*
 * Lays out the surgery report as a single tall title band plus a page footer. Three sources are
 * merged: the surgical record in NotaSala1, the attendance with its patient in a query local to
 * Documento, and the open company row. PorBoletim only stores the record number, so it has to be
 * called before Documento, which reopens the query, reads it and closes it again. LinhaEquipe and
 * TipoAnestesia turn the codes of the surgical record into printable text.
 */
#include "surgery/RelCirurgiaPe.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/BoletimComum.h"

namespace {

// An invalid date gives an empty string, so the box keeps its heading with nothing under it. The
// same helper serves dates and times, as the format alone picks what is shown: A_HORA is read with
// "hh:mm".
QString relCirPeData(db::Query* q, const char* coluna, const char* formato)
{
    const QDateTime d = receita::campoData(q, coluna);
    return d.isValid() ? d.toString(QLatin1String(formato)) : QString();
}

}  // namespace

TRelCirurgiaPe::TRelCirurgiaPe(QObject* parent) : QObject(parent)
{
    // The query is a child of this object, so Qt deletes it along with the report and the
    // destructor has nothing to do.
    NotaSala1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    NotaSala1->setSql(QStringList{
        QStringLiteral("SELECT NotaSala1.NUMERO, NotaSala1.DATA, NotaSala1.CODIGOINT, NotaSala1.RESUMOMEDICO, NotaSala1.RESUMOANEST, "
                       "NotaSala1.USER1, NotaSala1.USER2, NotaSala1.DATA1, NotaSala1.DATA2, NotaSala1.TRATAMENTO, NotaSala1.TIPOANEST, "
                       "NotaSala1.INICIOANEST, NotaSala1.FINALANEST, NotaSala1.CIRURGIAO, NotaSala1.AUXILIAR1, NotaSala1.AUXILIAR2, "
                       "NotaSala1.AUXILIAR3, NotaSala1.INSTRUMENTADOR, NotaSala1.TIPO, NotaSala1.ANESTESISTA, NotaSala1.useranestesista, "
                       "NotaSala1.usermedico, NotaSala1.RISCOCIRURG, NotaSala1.KIT, NotaSala1.ESTADOCIRURG, NotaSala1.DESC_TRATAMENTO, "
                       "notasala1.INICIOCIR, notasala1.FINALCIR, NotaSala1.DIAGNOSTICOPRE, NotaSala1.DIAGNOSTICOPOS"),
        QStringLiteral("FROM NOTASALA1"), QStringLiteral("WHERE NUMERO = :NUMERO")});
    // Gives the parameter a value from the start, so Documento can open the query even when
    // PorBoletim was never called.
    NotaSala1->setParam(QStringLiteral("NUMERO"), 0);
}

TRelCirurgiaPe::~TRelCirurgiaPe() = default;

// Does not touch an open query: the new number takes effect when Documento closes and reopens it.
void TRelCirurgiaPe::PorBoletim(int numero) { NotaSala1->setParam(QStringLiteral("NUMERO"), numero); }

QString TRelCirurgiaPe::TipoAnestesia(const QString& codigo)
{
    static const char* const nomes[] = {"Geral", "Geral c/Bloqueio", "Bloqueio c/Sedação", "Bloqueio", "Local", "Outros"};
    const QString c = codigo.trimmed();
    // The length is tested first, so c[0] is never read from an empty string. The code counts from
    // 1 and the array from 0: " 3 " is trimmed to "3", gives index 2 and returns "Bloqueio
    // c/Sedação", while "7", "12" and an empty code return an empty string.
    if (c.size() != 1 || c[0] < QLatin1Char('1') || c[0] > QLatin1Char('6')) return {};
    return QString::fromUtf8(nomes[c[0].unicode() - '1']);
}

QString TRelCirurgiaPe::LinhaEquipe(int medico)
{
    // An unfilled team position arrives as 0 and is answered without a trip to the database.
    if (medico <= 0) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The inner join drops a professional whose TIPOCONSELHO has no row in TISS12, which makes the
    // whole line empty rather than leaving out only the council code.
    q.setSql(QStringLiteral("SELECT Medicos.A_NOME, Medicos.A_CREMEB, Medicos.UFCREMEB, TISS12.CODIGO, TISS12.DESCRICAO FROM MEDICOS "
                            "INNER JOIN TISS12 ON ( TISS12.CODIGO = Medicos.TIPOCONSELHO ) WHERE Medicos.A_MEDICOS = :MEDICO"));
    q.setParam(QStringLiteral("MEDICO"), medico);
    q.open();
    if (q.isEmpty()) return {};
    return receita::campo(&q, "A_NOME") + QStringLiteral(", ") + receita::campo(&q, "CODIGO") + QStringLiteral(": ") +
           receita::campo(&q, "A_CREMEB") + QLatin1Char('/') + receita::campo(&q, "UFCREMEB");
}

report::Document TRelCirurgiaPe::Documento(int codigocps)
{
    using namespace report;
    // Closing first makes the open below run the statement again, with the number set since the
    // last report and the record as it is now.
    NotaSala1->close();
    NotaSala1->open();
    db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
    // The left join keeps the attendance row when its patient is not found, so date, time and bed
    // still print and only the name is missing.
    a.setSql(QStringLiteral("SELECT CPS1.CODIGOCPS, CPS1.A_DATAFAT, CPS1.A_HORA, CPS1.A_LEITO, Paciente.A_NOME FROM CPS1 "
                            "LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = CPS1.CODIGOPAC) WHERE CPS1.CODIGOCPS = :CPS"));
    a.setParam(QStringLiteral("CPS"), codigocps);
    a.open();
    db::Query* n = NotaSala1;
    db::Query* emp = DadosEmpresa()->Empresas;
    const auto e = [emp](const char* c) { return receita::campo(emp, c); };
    const QString endereco = e("ENDERECO") + QStringLiteral(", ") + e("NUMERO") + QStringLiteral(", ") + e("BAIRRO") + QStringLiteral(" - ") +
                             e("CIDADE") + QLatin1Char('/') + e("UF");
    // Text that is empty or not a number becomes 0 in toInt, for which LinhaEquipe returns an
    // empty line. Each call with a positive code runs one query of its own, and there are six
    // positions on the form.
    const auto equipe = [n](const char* c) { return LinhaEquipe(receita::campo(n, c).toInt()); };

    Report r;
    r.title = QStringLiteral("RELATÓRIO DE CIRURGIA");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 7, true);
    const Font val(QStringLiteral("Arial"), 9);
    // The whole form has to fit in this fixed height. The rows below advance y by 5 x 11, 3 x 13,
    // 2 x 15 and 102, that is 226, so the signature captions end 240 below kAlturaCabecalho. A
    // height of 270 leaves 30 for the header; adding a row of boxes eats into that.
    Band& t = r.addBand(BandType::Title, 270);
    // The company (logo, name, address, tax number) with the title under it.
    boletim::cabecalho(t, L, 0, r.title);
    t.addMemo(0, boletim::kAlturaCabecalho - 12, L - 62, 8, endereco).setFont(Font(QStringLiteral("Arial"), 7));
    t.addLabel(L - 60, boletim::kAlturaCabecalho - 12, 60, 4,
               QStringLiteral("DATA: ") + relCirPeData(&a, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral(" às ") + relCirPeData(&a, "A_HORA", "hh:mm"),
               Font(QStringLiteral("Arial"), 7))
        .setAlign(Align::Right);
    // A framed box: the heading in small type and the value under it.
    const auto caixa = [&t, &rot, &val](double x, double y, double w, double h, const QString& titulo, const QString& valor) {
        t.addShape(x, y, w, h, ShapeType::Rectangle);
        t.addLabel(x + 1, y + 0.5, w - 2, 3, titulo, rot);
        t.addMemo(x + 1, y + 4, w - 2, h - 4.5, [valor] { return valor; }).setFont(val);
    };
    double y = boletim::kAlturaCabecalho + 1;
    // QRDBText1 governs two boxes of this row, name and attendance number. The bed, like the date
    // and time above, prints on the blank form too.
    caixa(0, y, 110, 10, QStringLiteral("NOME"), QRDBText1 ? receita::campo(&a, "A_NOME") : QString());
    caixa(111, y, 35, 10, QStringLiteral("QUATOL/LEITO"), receita::campo(&a, "A_LEITO"));
    caixa(147, y, L - 147, 10, QStringLiteral("ATENDIMENTO"), QRDBText1 ? receita::campo(&a, "CODIGOCPS") : QString());
    y += 11;
    const double meio = L / 2;
    caixa(0, y, meio - 0.5, 10, QStringLiteral("CIRURGIÁO"), equipe("CIRURGIAO"));
    caixa(meio, y, L - meio, 10, QStringLiteral("1 ASSISTENTE"), equipe("AUXILIAR1"));
    y += 11;
    caixa(0, y, meio - 0.5, 10, QStringLiteral("2 ASSISTENTE"), equipe("AUXILIAR2"));
    caixa(meio, y, L - meio, 10, QStringLiteral("3 ASSISTENTE"), equipe("AUXILIAR3"));
    y += 11;
    caixa(0, y, meio - 0.5, 10, QStringLiteral("INSTRUMENTADOR"), equipe("INSTRUMENTADOR"));
    caixa(meio, y, L - meio, 10, QStringLiteral("ANESTESIA"), TipoAnestesia(receita::campo(n, "TIPOANEST")));
    y += 11;
    caixa(0, y, meio - 0.5, 10, QStringLiteral("ANESTESISTA"), equipe("ANESTESISTA"));
    // The right half is shared by two boxes: 48 for the start, a gap of 1, and the rest from meio
    // + 49 on. Changing the 48 means changing both figures of the next box.
    caixa(meio, y, 48, 10, QStringLiteral("DATA e HORA INICIO CIRURGIA"), relCirPeData(n, "INICIOCIR", "dd/MM/yyyy hh:mm"));
    caixa(meio + 49, y, L - meio - 49, 10, QStringLiteral("FINAL DA CIRURGIA"), relCirPeData(n, "FINALCIR", "dd/MM/yyyy hh:mm"));
    y += 11;
    caixa(0, y, L, 12, QStringLiteral("DIAGNÓSTICO PRÉ-OPERATÓRIO"), receita::campo(n, "DIAGNOSTICOPRE"));
    y += 13;
    caixa(0, y, L, 12, QStringLiteral("CIRURGIA REALIZADA"), receita::campo(n, "DESC_TRATAMENTO"));
    y += 13;
    caixa(0, y, L, 12, QStringLiteral("DIAGNÓSTICO PÓS-OPERATÓRIO"), receita::campo(n, "DIAGNOSTICOPOS"));
    y += 13;
    // No column feeds this box or the next one; they print as headings over free space.
    caixa(0, y, L, 14, QStringLiteral("RELATÓRIO IMEDIATO AO PATOLOGISTA"), QString());
    y += 15;
    caixa(0, y, L, 14, QStringLiteral("ACIDENTES DURANTE A CIRURGIA"), QString());
    y += 15;
    // Inside this frame of 100 the heading starts at 0.5, the small guidance text at 4 and the
    // description at 9. The description's height of 90 ends at 99, just within the border.
    t.addShape(0, y, L, 100, ShapeType::Rectangle);
    t.addLabel(1, y + 0.5, L - 2, 3.5, QStringLiteral("DESCRIÇÃO DA CIRURGIA"), rot);
    t.addMemo(1, y + 4, L - 2, 5,
               QStringLiteral("PREPARO DO CAMPO -VIA DE ACESSO- DESCRIÇÃO DE ORGÃOS E LESÕES- TÉCNICAS E TÁTICAS- MATERIAL DE SUTURA- "
                              "RECONSTITUIÇÃO DA PAREDE- USO DOS DRENOS- ACIDENTE E INCIDENTES."))
        .setFont(Font(QStringLiteral("Arial"), 6));
    const QString resumo = receita::campo(n, "RESUMOMEDICO");
    // The lambda owns a copy of the text and converts it to HTML only when the layout asks for it.
    t.addRichText(1, y + 9, L - 2, 90, [resumo] { return boletim::html(resumo); });
    y += 102;
    t.addShape(0, y + 8, 110, 0.3, ShapeType::HorizontalLine);
    t.addLabel(0, y + 9, 110, 4, QStringLiteral("ASSINATURA DO MÉDICO"), rot).setAlign(Align::Center);
    t.addShape(120, y + 8, L - 120, 0.3, ShapeType::HorizontalLine);
    t.addLabel(120, y + 9, L - 120, 4, QStringLiteral("CRM"), rot).setAlign(Align::Center);

    Band& rod = r.addBand(BandType::PageFooter, 6);
    // Stays null when there is no user data module, and is handed on like that, so receita::campo
    // has to accept a null query.
    db::Query* vendedor = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    const QString apelido = receita::campo(vendedor, "APELIDO");
    const QString atendente = apelido.isEmpty() ? receita::campo(vendedor, "A_NOME") : apelido;
    rod.addSystemData(0, 1, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(Font(QStringLiteral("Arial"), 7));
    rod.addLabel(42, 1, 40, 4, QStringLiteral("RelCirurgiaPe"), Font(QStringLiteral("Arial"), 7));
    rod.addLabel(L - 80, 1, 80, 4, QStringLiteral("Atendente: ") + atendente, Font(QStringLiteral("Arial"), 7)).setAlign(Align::Right);
    // The boxes hold copies of their texts, so the layout no longer reads the surgical row, and
    // closing the query afterwards leaves the document unaffected.
    report::Document doc = r.layout();
    NotaSala1->close();
    return doc;
}
