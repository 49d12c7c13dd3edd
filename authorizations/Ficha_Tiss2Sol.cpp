#include "authorizations/Ficha_Tiss2Sol.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "authorizations/GuiaSolicitacaoComum.h"
#include "data/DadosEmpresa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

TFicha_Tiss2Sol::TFicha_Tiss2Sol(QObject* parent) : QObject(parent)
{
    Solicitacao = guiasol::novaConsulta(this);
    guiasol::preparaSolicitacao(*Solicitacao);
    Solicitacao2 = guiasol::novaConsulta(this);
    guiasol::preparaItens(*Solicitacao2, QStringLiteral("ORDER BY SolicitaGuia2.INDICE"));
}

TFicha_Tiss2Sol::~TFicha_Tiss2Sol() = default;

report::Document TFicha_Tiss2Sol::Documento(int numero)
{
    using namespace report;
    Document doc;
    if (!guiasol::abre(*Solicitacao, *Solicitacao2, numero)) return doc;
    db::Query* s = Solicitacao;
    const guiasol::Cabecalho cab = guiasol::leCabecalho(*s, false);
    struct Linha {
        QString codigo, nome, quantidade;
    };
    QList<Linha> itens;
    int n = 0;
    for (Solicitacao2->first(); !Solicitacao2->eof(); Solicitacao2->next(), ++n)
        if (n >= NumPagina && n < NumPagina + tiss2sol::kItensPorPagina)
            itens.append({guiasol::campo(Solicitacao2, "CODIGOAMB"), guiasol::campo(Solicitacao2, "PROCEDIMENTO"),
                          guiasol::campo(Solicitacao2, "QUANTIDADE")});
    QString empresa, cnpj;
    if (db::Query* emp = DadosEmpresa()->Empresas) {
        empresa = guiasol::campo(emp, "RAZAOSOCIAL");
        cnpj = guiasol::campo(emp, "CNPJ");
    }
    if (MudarEmpresa) {
        empresa = RAZAOSOCIAL;
        cnpj = w_CNPJSol;
    }

    Report r;
    r.title = QStringLiteral("GUIA DE SERVIÇO PROFISSIONAL / SERVIÇO AUXILIAR DE DIAGNÓSTICO E TERAPIA - SP/SADT");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 6);
    const Font val(QStringLiteral("Arial"), 9);
    const Font secao(QStringLiteral("Arial"), 8, true);
    Band& b = r.addBand(BandType::Detail, 185);
    const auto caixa = [&b, rot, val](double x, double y, double w, double h, const QString& titulo, const QString& valor) {
        b.addShape(x, y, w, h, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3, titulo, rot);
        b.addMemo(x + 1, y + 4, w - 2, h - 4.5, valor).setFont(val);
    };
    b.addLabel(0, 0, L, 8, r.title, Font(QStringLiteral("Arial"), 11, true)).align = Align::Center;
    caixa(0, 10, 40, 10, QStringLiteral("1 - Registro ANS"), guiasol::campo(s, "ANS"));
    caixa(42, 10, 60, 10, QStringLiteral("2 - Nº Guia no Prestador"), guiasol::campo(s, "NUMERO"));
    caixa(104, 10, 40, 10, QStringLiteral("4 - Data da Solicitação"), guiasol::campoData(s, "A_DATA"));
    caixa(146, 10, L - 146, 10, QStringLiteral("Operadora"), cab.convenio);
    b.addLabel(0, 22, 60, 4, QStringLiteral("Dados do Beneficiário"), secao);
    caixa(0, 27, 70, 10, QStringLiteral("8 - Número da Carteira"), guiasol::campo(s, "MATRICULA"));
    caixa(72, 27, L - 72 - 42, 10, QStringLiteral("10 - Nome"), guiasol::campo(s, "A_NOME"));
    caixa(L - 40, 27, 40, 10, QStringLiteral("Data de Nascimento"), guiasol::campoData(s, "NASC"));
    b.addLabel(0, 39, 60, 4, QStringLiteral("Dados do Solicitante"), secao);
    caixa(0, 44, 60, 10, QStringLiteral("13 - Código na Operadora / CNPJ"), cnpj);
    caixa(62, 44, L - 62, 10, QStringLiteral("14 - Nome do Contratado"), empresa);
    caixa(0, 56, 140, 10, QStringLiteral("15 - Nome do Profissional Solicitante"), cab.medico);
    caixa(142, 56, 60, 10, QStringLiteral("17 - Número no Conselho / UF"), cab.crm);
    b.addLabel(0, 68, 80, 4, QStringLiteral("Dados da Solicitação / Procedimentos Solicitados"), secao);
    caixa(0, 73, L, 18, QStringLiteral("23 - Indicação Clínica"), guiasol::texto(s, "HISTORICO"));
    b.addLabel(0, 93, 40, 4, QStringLiteral("25 - Código do Procedimento"), rot);
    b.addLabel(45, 93, 150, 4, QStringLiteral("26 - Descrição"), rot);
    b.addLabel(L - 40, 93, 38, 4, QStringLiteral("27 - Qtde. Solic."), rot).align = Align::Right;
    for (int i = 0; i < tiss2sol::kItensPorPagina; ++i) {
        const double y = 98 + i * 7;
        b.addShape(0, y, L, 7, ShapeType::Rectangle);
        b.addLabel(1, y + 1.5, 10, 4, QString::number(NumPagina + i + 1) + QStringLiteral("-"), rot);
        if (i < itens.size()) {
            b.addLabel(8, y + 1, 36, 5, itens[i].codigo, val);
            b.addLabel(45, y + 1, L - 90, 5, itens[i].nome.left(70), val);
            b.addLabel(L - 40, y + 1, 38, 5, itens[i].quantidade, val).align = Align::Right;
        }
    }
    if (!Assinatura.isNull()) b.addImage(L - 90, 140, 60, 18, Assinatura);
    b.addShape(L - 100, 159, 80, 0.3, ShapeType::HorizontalLine);
    b.addLabel(L - 100, 160, 80, 4, QStringLiteral("Assinatura do Profissional Solicitante"), rot).align = Align::Center;

    doc = r.layout();
    Solicitacao2->close();
    Solicitacao->close();
    return doc;
}
