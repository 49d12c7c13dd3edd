/*
 * Prints one prescription's controlled products on an A4 sheet, with the patient's data and the
 * prescriber's stamp. Prepara runs the queries and fills the object's public fields, and Documento
 * then lays out whatever those fields hold, so they must be filled before it is called. The
 * physician's code in medicoprescricao links the two steps: Prepara uses it for the signature
 * image, and Documento uses it again through w_RodapexBeforePrint for the stamp texts.
 */
#include "clinical_documents/xReceitaA4_Controlados.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

report::Font receitaControladosFonte(double tamanho = 9, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

}  // namespace

TReceitaA4_Controlados::TReceitaA4_Controlados(QObject* parent) : QObject(parent) {}

// Walks from the prescription's rows to the products of each kit and then to the product record.
// The last step goes through the Almoxa connection while the others use Fatura, so the lookup is
// made product by product instead of in one join. A kit with three products, two of them
// controlled, gives two lines.
QStringList TReceitaA4_Controlados::LinhasControlados(int notamed)
{
    QStringList linhas;
    TSGBD* s = SGBD();
    // Without a stock database no product can be checked as controlled, so the list stays empty
    // and Prepara returns false.
    if (!s->Almoxa || s->Almoxa->databaseName().trimmed().isEmpty()) return linhas;
    db::Query itens(s->Fatura, s->TransFatura);
    itens.setSql(QStringList{QStringLiteral("SELECT A_KITS, QUANTIDADE, POSOLOGIA FROM NOTAMED2"),
                             QStringLiteral("WHERE A_NOTAMED = :A_NOTAMED AND A_KITS IS NOT NULL"), QStringLiteral("ORDER BY PARCELA, ORDEM, SEQUENCIA")});
    itens.setParam(QStringLiteral("A_NOTAMED"), notamed);
    itens.open();
    for (; !itens.eof(); itens.next()) {
        db::Query produtos(s->Fatura, s->TransFatura);
        produtos.setSql(QStringLiteral("SELECT CODIGO FROM PACOTE2 WHERE PACOTE = :PACOTE ORDER BY INDICE"));
        produtos.setParam(QStringLiteral("PACOTE"), itens.field(0)->value());
        produtos.open();
        // Quantity and posology belong to the kit's row, so they are read once and repeated on the
        // line of each controlled product in it.
        const QString qtde = receita::campo(&itens, "QUANTIDADE");
        const QString posologia = receita::campo(&itens, "POSOLOGIA");
        for (; !produtos.eof(); produtos.next()) {
            db::Query p(s->Almoxa, s->TransAlmoxa);
            p.setSql(QStringLiteral("SELECT A_NOME FROM PRODUTOS WHERE NUMERO = :PRODUTO AND CONTROLADO = 'S'"));
            p.setParam(QStringLiteral("PRODUTO"), produtos.field(0)->value());
            p.open();
            // No row means the product is not flagged 'S' or is not in PRODUTOS; either way it
            // gets no line.
            if (p.isEmpty()) continue;
            const QString nome = receita::campo(&p, "A_NOME");
            // The quantity is compared as text. "2" gives "2, <product>, <posology>", while "1"
            // gives "<product>, <posology>".
            linhas << (!qtde.isEmpty() && qtde != QLatin1String("1") ? qtde + QStringLiteral(", ") + nome + QStringLiteral(", ") + posologia
                                                                     : nome + QStringLiteral(", ") + posologia);
        }
    }
    return linhas;
}

// The patient and physician fields are filled even when there are no drug lines; the result
// depends on QRMemo1 alone.
bool TReceitaA4_Controlados::Prepara(int notamed)
{
    QRMemo1 = LinhasControlados(notamed);
    db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
    // The inner joins need both the attendance and the patient: if either is missing, the query
    // returns no row, even though the prescription exists.
    n.setSql(QStringList{QStringLiteral("SELECT N.A_MEDICOS, N.DATAHORA, N.CODIGOCPS, C.MATRICULA, P.A_NOME, P.NASC, P.SEXO FROM NOTAMED N"),
                         QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS)"),
                         QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"), QStringLiteral("WHERE N.A_NOTAMED = :A_NOTAMED")});
    n.setParam(QStringLiteral("A_NOTAMED"), notamed);
    n.open();
    medicoprescricao = receita::campo(&n, "A_MEDICOS");
    w_Remarcacao = QStringLiteral("Data: ") + receita::campoData(&n, "DATAHORA").toString(QStringLiteral("dd/MM/yyyy"));
    vemPrescricao = QStringLiteral("SIM");
    w_Nome = receita::campo(&n, "A_NOME");
    w_Matricula = receita::campo(&n, "MATRICULA");
    w_Nasc = receita::campoData(&n, "NASC").toString(QStringLiteral("dd/MM/yyyy"));
    w_CPS = receita::campo(&n, "CODIGOCPS");
    w_Sexo = receita::campo(&n, "SEXO");
    // The prescriber's initials, when the image bank has them.
    Assinatura = receita::assinatura(medicoprescricao.toInt(), QStringLiteral("RUBRICA"));
    // Documento tests this flag as well as the image, so an opener can clear it after Prepara to
    // leave the signature out.
    AssinaturaHabilitada = !Assinatura.isNull();
    return !QRMemo1.isEmpty();
}

// Clears the stamp first, so that a physician who is not found does not inherit the name,
// registration or specialty of an earlier run. w_Horario needs no clearing because it is assigned
// before the early return.
void TReceitaA4_Controlados::w_RodapexBeforePrint()
{
    w_Medico.clear();
    w_Cremeb.clear();
    w_Especialidade.clear();
    const receita::Profissional p = receita::leProfissional(medicoprescricao.toInt());
    w_Horario = p.titulo;
    if (!p.achado) return;
    w_Medico = p.nomeImpresso();
    // The registration is printed whole or not at all: council "CRM", number "1234" and state "BA"
    // give "CRM 1234 / BA", and if one of the three is empty the line stays blank.
    w_Cremeb = p.tipoConselho.isEmpty() || p.cremeb.isEmpty() || p.ufCremeb.isEmpty()
                   ? QString()
                   : p.tipoConselho + QStringLiteral(" ") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb;
    w_Especialidade = p.especialidade;
}

// Reads the company and the stamp before building bands, because the labels below are given the
// current text of w_Endereco, w_Medico and the other fields. A field changed after this call does
// not reach the returned document.
report::Document TReceitaA4_Controlados::Documento()
{
    using namespace report;
    db::Query* empresa = DadosEmpresa()->Empresas;
    if (!empresa->active()) empresa->open();
    w_Endereco = receita::enderecoEmpresa();
    w_RodapexBeforePrint();

    Report r;
    r.title = QStringLiteral("Receita de Controlados");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f = receitaControladosFonte();

    Band& titulo = r.addBand(BandType::PageHeader, 26);
    titulo.addDbImage(0, 0, 22, 18, QStringLiteral("LOGO"), empresa);
    titulo.addLabel(25, 0, L - 25, 6, receita::campo(empresa, "RAZAOSOCIAL"), receitaControladosFonte(12, true));
    titulo.addLabel(25, 6, 80, 4, QStringLiteral("CNPJ: ") + receita::campo(empresa, "CNPJ"), receitaControladosFonte(8));
    titulo.addLabel(25, 10, L - 25, 4, QStringLiteral("Endereço: ") + w_Endereco, receitaControladosFonte(8));
    titulo.addLabel(25, 14, 70, 4, QStringLiteral("Bairro..: ") + receita::campo(empresa, "BAIRRO"), receitaControladosFonte(8));
    titulo.addLabel(97, 14, L - 97, 4, QStringLiteral("Cidade..: ") + receita::campo(empresa, "CIDADE"), receitaControladosFonte(8));
    titulo.addLabel(25, 18, 70, 4, QStringLiteral("Telefone: ") + receita::campo(empresa, "TELEFONE"), receitaControladosFonte(8));
    titulo.addLabel(97, 18, L - 97, 4, QStringLiteral("E-mail..: ") + receita::campo(empresa, "EMAIL"), receitaControladosFonte(8));
    titulo.addShape(0, 24, L, 0.3, ShapeType::HorizontalLine);

    Band& corpo = r.addBand(BandType::Title, 32);
    corpo.addLabel(0, 2, L, 8, QStringLiteral("RECEITA DE CONTROLADOS"), receitaControladosFonte(14, true)).align = Align::Center;
    corpo.addShape(0, 12, L, 18, ShapeType::Rectangle, 0.2);
    // Added after the rectangle and with a white background: it spans y 10.5 to 14.5, across the
    // frame's top edge at 12, so the caption interrupts the border.
    corpo.addLabel(3, 10.5, 20, 4, QStringLiteral(" Paciente "), receitaControladosFonte(8, true)).background = QColor(Qt::white);
    corpo.addLabel(3, 14, 120, 5, QStringLiteral("Nome: ") + w_Nome, f);
    corpo.addLabel(125, 14, L - 128, 5, QStringLiteral("CPS: ") + w_CPS, f);
    corpo.addLabel(3, 21, 80, 5, QStringLiteral("Matricula: ") + w_Matricula, f);
    corpo.addLabel(85, 21, 50, 5, QStringLiteral("Nasc: ") + w_Nasc, f);
    corpo.addLabel(137, 21, L - 140, 5, QStringLiteral("Sexo: ") + w_Sexo, f);
    // The drug lines get a child band of their own that can stretch with their number, while the
    // patient frame above keeps its fixed height.
    Band& linhas = corpo.addChild(8);
    linhas.autoStretch = true;
    linhas.addMemo(5, 2, L - 10, 6, QRMemo1.join(QLatin1Char('\n'))).font = receitaControladosFonte(11);

    Band& rodape = r.addBand(BandType::Summary, 40);
    rodape.addLabel(0, 4, 60, 5, w_Remarcacao, f);
    // Centred on the page and 16 high, so the image ends just above the signature line at 17. With
    // L = 190 it runs from 65 to 125.
    if (AssinaturaHabilitada && !Assinatura.isNull()) rodape.addImage(L / 2 - 30, 0, 60, 16, Assinatura);
    rodape.addShape(L / 2 - 45, 17, 90, 0.2, ShapeType::HorizontalLine);
    // Centres a text in a box 120 wide around the middle of the page. The rows below have fixed
    // positions, so an empty one leaves a gap and the others do not move up.
    const auto centro = [&](double y, const QString& texto, bool negrito) {
        rodape.addLabel(L / 2 - 60, y, 120, 5, texto, receitaControladosFonte(9, negrito)).align = Align::Center;
    };
    centro(18, w_Medico, true);
    centro(23, w_Cremeb, false);
    centro(28, w_Especialidade, false);
    centro(33, w_Horario, false);
    return r.layout();
}
