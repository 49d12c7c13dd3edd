#include "billing_reports/GuiaResumoInternacao.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>

#include "billing_reports/Impressos.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

bool guiaResumoSecao(const QString& tipo, const char* secao)
{
    const QString s = QString::fromUtf8(secao);
    return tipo == s || tipo == s + QStringLiteral(" (Continuação)");
}

}  // namespace

namespace guiaresumo {

QString consulta(int atendimento, const QList<int>& tratamentos)
{
    QString lista;
    for (const int t : tratamentos) lista += QString::number(t) + QLatin1Char(',');
    return QStringLiteral("Where codigocps = ") + QString::number(atendimento) + QStringLiteral(" and tratamento in (") + lista +
           QStringLiteral("0)");
}

QString flag(const QString& cobranca, bool imprimeProcCobrarH, int tipoConvenio)
{
    QString f = QStringLiteral("S");
    if (cobranca == QStringLiteral("Não")) f = QStringLiteral("N");
    else if (cobranca == QStringLiteral("Hon.")) f = QStringLiteral("H");
    else if (cobranca == QStringLiteral("Bloq.")) f = QStringLiteral("B");
    if (imprimeProcCobrarH && tipoConvenio == 3) f = QStringLiteral("T");
    return f;
}

QString filtro(const OpcoesConta& o)
{
    QString f;
    if (o.cobranca == QStringLiteral("Não")) f = QStringLiteral("where ( cps.COBRAR = 'N' )");
    else if (o.cobranca == QStringLiteral("Hon.")) f = QStringLiteral("where ( cps.COBRAR = 'H' )");
    else if (o.cobranca == QStringLiteral("Bloq.")) f = QStringLiteral("where ( cps.COBRAR = 'B' )");
    else f = QStringLiteral("where cps.valor > 0");
    // Only the letters of the window's own list reach the text.
    for (const QChar c : o.classesDesmarcadas)
        if (QLatin1String(ClassesConta).contains(c)) f += QStringLiteral(" and Servicos.a_tipo <> '") + c + QStringLiteral("' ");
    if (!o.tudo)
        f += QStringLiteral(" and Cast(CPS.DATA as Date) + Cast(CPS.HORA as Time)  BETWEEN '") +
             o.inicio.toString(QStringLiteral("MM/dd/yyyy hh:mm")) + QStringLiteral("'") + QStringLiteral("and '") +
             o.fim.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QStringLiteral("'");
    return f;
}

}  // namespace guiaresumo

TGuiaResumoInternacao::TGuiaResumoInternacao(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    setObjectName(QStringLiteral("TGuiaResumoInternacao"));
    TSGBD* s = SGBD();
    Tiss_internacao = new db::Query(s->Fatura, s->TransFatura, this);
    Tiss_internacao->setSql(QStringLiteral("select * from Tiss_Internacao(:consulta,:empresa, :flag, :filtro)"));
    Tiss_internacao_item = new db::Query(s->Fatura, s->TransFatura, this);
    Tiss_internacao_item->setSql(
        QStringList{QStringLiteral("select * from Tiss_internacao_item(:consulta,:empresa, :flag, :filtro, :condensa, :profissional)"),
                    QStringLiteral("order by pagina, tipoordem, qtdeproc")});
    monta();
}

TGuiaResumoInternacao::~TGuiaResumoInternacao() = default;

void TGuiaResumoInternacao::Prepara(const QString& consulta, int empresa, const QString& flag, const QString& filtro, bool condensa,
                                    bool profissional)
{
    for (db::Query* q : {Tiss_internacao, Tiss_internacao_item}) {
        q->close();
        q->setParam(QStringLiteral("consulta"), consulta);
        q->setParam(QStringLiteral("empresa"), QString::number(empresa));
        q->setParam(QStringLiteral("flag"), flag);
        q->setParam(QStringLiteral("filtro"), filtro);
    }
    Tiss_internacao_item->setParam(QStringLiteral("condensa"), condensa ? QStringLiteral("S") : QStringLiteral("N"));
    Tiss_internacao_item->setParam(QStringLiteral("profissional"), profissional ? QStringLiteral("S") : QStringLiteral("N"));
}

report::Document TGuiaResumoInternacao::Documento()
{
    Tiss_internacao->close();
    Tiss_internacao->open();
    Tiss_internacao_item->close();
    Tiss_internacao_item->open();
    return m_relatorio->layout();
}

void TGuiaResumoInternacao::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(Paper::A4, Orientation::Landscape, {3, 4, 10, 10});
    r.setDataSet(Tiss_internacao_item);
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 6);
    const Font valor(QStringLiteral("Arial"), 8, true);
    const Font titulo(QStringLiteral("Arial"), 11, true);
    db::Query* h = Tiss_internacao;

    // The guide's header, first page only: a caption over its value.
    Band& cab = r.addBand(BandType::Title, 66);
    cab.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 2, L, 6, QStringLiteral("GUIA DE RESUMO DE INTERNAÇÃO"), titulo).align = Align::Center;
    cab.addLabel(L - 60, 2, 12, 4, QStringLiteral("2- Nº"), rotulo);
    cab.addExpression(L - 48, 2, 48, 5, [h] {
           const QString guia = campo(h, "A_GUIA");
           return guia.isEmpty() ? campo(h, "CODIGOCPS") : guia;
       }).font = valor;
    struct Campo {
        double x, y, w;
        const char* legenda;
        const char* coluna;
        const char* formato;
    };
    const double c = L / 6;
    const Campo campos[] = {
        {0, 10, c, "1- Registro ANS", "REGANS_01", nullptr},
        {c, 10, c, "3-Nº Guia de Solicitação", "GUIASOL_03", nullptr},
        {2 * c, 10, c, "4 -Data da Autorização", "AUT_04", "dd/MM/yyyy"},
        {3 * c, 10, c, "5 -Senha", "SENHA_05", nullptr},
        {4 * c, 10, c, "6 -Data Validade da Senha", "SENHAVAL_06", "dd/MM/yyyy"},
        {5 * c, 10, c, "7 -Data de Emissão da Guia", "EMISSAO_07", "dd/MM/yyyy"},
        {0, 20, c, "8 -Número da Carteira", "CARTEIRA_08", nullptr},
        {c, 20, c, "9 -Plano", "PLANO_09", nullptr},
        {2 * c, 20, 3 * c, "11 -Nome", "NOME_11", nullptr},
        {5 * c, 20, c, "12 -Nº do Cartão Nacional de Saúde", "CNS_12", nullptr},
        {0, 30, c, "13 -Código na Operadora / CNPJ ", "IDPRESTADOR_13", nullptr},
        {c, 30, 3 * c, "14 -Nome do Contratado", "NOMEPRESTADOR_14", nullptr},
        {4 * c, 30, c, "15 - Código CNES", "CNES_15", nullptr},
        {0, 40, 2 * c, "17-18-19 Logradouro - Número - Complemento", "LOG_17", nullptr},
        {2 * c, 40, c, "20-Município", "MUNICIPIO_20", nullptr},
        {3 * c, 40, c / 2, "21-UF", "UF_21", nullptr},
        {3.5 * c, 40, c, "22-Código IBGE", "CODIBGE_22", nullptr},
        {4.5 * c, 40, c, "23-CEP", "CEP_23", nullptr},
        {0, 50, c, "24 -Carácter da Internação", "CARATERINT_24", nullptr},
        {c, 50, c, "26-Data/Hora da Internação", "DATAINICIO_26", "dd/MM/yyyy hh:mm"},
        {2 * c, 50, c, "27-Data/Hora da Saída Internação", "DATASAIDA_27", "dd/MM/yyyy hh:mm"},
        {3 * c, 50, c, "28-Tipo Internação", "TIPOINT_28", nullptr},
        {4 * c, 50, c, "37-Cid 10 Principal", "CIDPRIN_37", nullptr},
        {5 * c, 50, c, "42-Motivo Saida", "MOTIVOSAIDA_42", nullptr},
    };
    for (const Campo& k : campos) {
        cab.addLabel(k.x, k.y, k.w - 1, 3.5, QString::fromUtf8(k.legenda), rotulo);
        const char* coluna = k.coluna;
        const char* formato = k.formato;
        cab.addExpression(k.x, k.y + 3.5, k.w - 1, 5, [h, coluna, formato] {
               return formato ? impresso::data(h, coluna, formato) : campo(h, coluna);
           }).font = valor;
    }
    cab.addLabel(3 * c, 60, 3 * c, 3.5, QStringLiteral("29-Regime de Internação: 1"), rotulo);

    // A new page for every page number of the body; each section with its caption line.
    Band& pagina = r.addGroupHeader(0, QStringLiteral("PAGINA"));
    pagina.beforePrint = [this](Band& b) {
        b.forceNewPage = campo(Tiss_internacao_item, "PAGINA").toInt() > 1;
        return true;
    };
    Band& secao = r.addGroupHeader(5, QStringLiteral("TIPO"));
    secao.addExpression(0, 0.5, L, 4.5, [this] { return campo(Tiss_internacao_item, "TIPO"); }).font = Font(QStringLiteral("Arial"), 8, true);
    Band& legendas = secao.addChild(4);
    legendas.addExpression(0, 0, L, 3.5, [this] {
                 const QString tipo = campo(Tiss_internacao_item, "TIPO");
                 if (guiaResumoSecao(tipo, "Procedimentos e Exames Realizados"))
                     return QStringLiteral("45-Data 46 -Hora Inicial 47-Hora Final 48-Tabela 49-Código do Procedimento  50-Descrição"
                                           "                                                                                       51-Qtde 52-Via "
                                           "53-Tec 54-%Red. / Acresc. 55-Valor Unitário-R$  56-Valor Total-R$");
                 if (guiaResumoSecao(tipo, "Identificação da Equipe"))
                     return QStringLiteral("57-Seq.Ref  58-Gr.Part.  59-Código na Operadora/CPF   60-Nome do Profissional"
                                           "                                          61-Conselho prof.          62-Número Conselho"
                                           "            63-UF                  64-CPF");
                 if (tipo == QStringLiteral("OPM Utilizados"))
                     return QStringLiteral("65-Tabela  66-Código OPM            67-Descrição OPM"
                                           "                                                                68-Qtde.     69-Código de Barras"
                                           "           70-Valor Unitário R$       71-Valor Total R$");
                 return QString();
             })
        .font = Font(QStringLiteral("Courier New"), 5);

    // One line per row, its fields by its section.
    Band& det = r.addBand(BandType::Detail, 4);
    // A long procedure or material description takes more lines.
    det.autoStretch = true;
    const Font linha(QStringLiteral("Arial"), 7);
    enum Secao { Proc, Equipe, Opm };
    const auto coluna = [&](Secao s, double x, double w, std::function<QString()> f, bool direita = false) {
        Item& i = det.addExpression(x, 0, w, 4, [this, s, f = std::move(f)] {
            const QString tipo = campo(Tiss_internacao_item, "TIPO");
            const bool dela = s == Proc     ? guiaResumoSecao(tipo, "Procedimentos e Exames Realizados")
                              : s == Equipe ? guiaResumoSecao(tipo, "Identificação da Equipe")
                                            : tipo == QStringLiteral("OPM Utilizados");
            return dela ? f() : QString();
        });
        i.font = linha;
        if (direita) i.align = Align::Right;
    };
    db::Query* q = Tiss_internacao_item;
    const auto texto = [q](const char* c) { return [q, c] { return campo(q, c); }; };
    const auto dinheiro = [q](const char* c) { return [q, c] { return moeda(numero(q, c)); }; };
    coluna(Proc, 0, 6, texto("QTDEPROC"));
    coluna(Proc, 7, 14, [q] { return impresso::data(q, "PROCDATA_45"); });
    coluna(Proc, 22, 10, [q] { return impresso::data(q, "PROCHORAINI_46", "hh:mm"); });
    coluna(Proc, 33, 10, [q] { return impresso::data(q, "PROCHORAFIM_47", "hh:mm"); });
    coluna(Proc, 44, 8, texto("PROCTABELA_48"));
    coluna(Proc, 53, 20, texto("PROCCODIGOPROC_49"));
    coluna(Proc, 74, 110, texto("PROCDESCRICAO_50"));
    coluna(Proc, 185, 10, texto("PROCQTDE_51"), true);
    coluna(Proc, 197, 7, texto("PROCVIA_52"));
    coluna(Proc, 205, 7, texto("PROCTEC_53"));
    coluna(Proc, 213, 14, [q] { return QString::number(numero(q, "PROCREDACR_54"), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); },
           true);
    coluna(Proc, 228, 22, dinheiro("PROCUNITARIO_55"), true);
    coluna(Proc, 251, L - 251, dinheiro("PROCTOTAL_56"), true);
    coluna(Equipe, 0, 14, texto("EQUIPSEQ_57"));
    coluna(Equipe, 15, 14, texto("EQUIPGRAU_58"));
    coluna(Equipe, 30, 35, [q] {
        // The professional's own code at the operator when his CPF is not known.
        const QString cpf = campo(q, "EQUIPCPF_64");
        return cpf.isEmpty() ? campo(q, "EQUIPCODOPER_59") : cpf;
    });
    coluna(Equipe, 66, 90, texto("EQUIPNOME_60"));
    coluna(Equipe, 157, 25, texto("EQUIPTIPOCRM_61"));
    coluna(Equipe, 183, 30, texto("EQUIPCRM_62"));
    coluna(Equipe, 214, 12, texto("EQUIPUF_63"));
    coluna(Equipe, 227, L - 227, texto("EQUIPCPF_64"));
    coluna(Opm, 0, 6, texto("QTDEOPM"));
    coluna(Opm, 7, 10, texto("OPMTABELA_65"));
    coluna(Opm, 18, 28, texto("OPMCODOPM_66"));
    coluna(Opm, 47, 110, texto("OPMDESCRICAO_67"));
    coluna(Opm, 158, 14, texto("OPMQTDE_68"), true);
    coluna(Opm, 174, 30, texto("OPMBARRA_69"));
    coluna(Opm, 205, 30, dinheiro("OPMUNITARIO_70"), true);
    coluna(Opm, 236, L - 236, dinheiro("OPMTOTAL_71"), true);

    // Every page ends with the kind of billing and the totals of the guide.
    Band& rod = r.addBand(BandType::PageFooter, 20);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 30, 3.5, QStringLiteral("73-Tipo de Faturamento"), rotulo);
    rod.addLabel(8, 5, 12, 3.5, QStringLiteral("Total"), rotulo);
    rod.addLabel(55 - 40, 5, 14, 3.5, QStringLiteral("Parcial"), rotulo);
    rod.addExpression(3, 5, 4, 3.5, [h] { return campo(h, "TIPOFAT_73") == QStringLiteral("T") ? QStringLiteral("X") : QString(); }).font = valor;
    rod.addExpression(30, 5, 4, 3.5, [h] { return campo(h, "TIPOFAT_73") == QStringLiteral("P") ? QStringLiteral("X") : QString(); }).font = valor;
    struct Total {
        const char* legenda;
        const char* coluna;
    };
    const Total totais[] = {{"74-Total Procedimentos R$", "TOTALPROC_74"}, {"75-Total Diárias R$", "TOTALDIARIA_75"},
                            {"76-Taxas e Alugueis R$", "TOTALTAXAALUG_76"}, {"77-Total de Materiais", "TOTALMAT_77"},
                            {"78-Total de Medicamentos", "TOTALMED_78"},     {"79-Gases Medicinais", "TOTALGAS_79"}};
    const double tw = (L - 40) / 7;
    for (int k = 0; k < 6; ++k) {
        rod.addLabel(40 + k * tw, 1, tw - 2, 3.5, QString::fromUtf8(totais[k].legenda), rotulo).align = Align::Right;
        const char* col = totais[k].coluna;
        Item& v = rod.addExpression(40 + k * tw, 5, tw - 2, 4.5, [h, col] { return moeda(numero(h, col)); });
        v.font = valor;
        v.align = Align::Right;
    }
    Item& rotuloGeral = rod.addExpression(40 + 6 * tw, 1, tw - 2, 3.5, [&r] {
        return r.pageNumber() == 1 ? QStringLiteral("80-Tota Geral R$") : QStringLiteral("72-Tota Geral R$");
    });
    rotuloGeral.font = rotulo;
    rotuloGeral.align = Align::Right;
    Item& geral = rod.addExpression(40 + 6 * tw, 5, tw - 2, 4.5, [h] { return moeda(numero(h, "TOTALGERAL_80")); });
    geral.font = valor;
    geral.align = Align::Right;
    rod.addExpression(0, 11, L / 2, 3.5, [&r] { return r.pageNumber() == 1 ? QString() : QStringLiteral("81-Observação"); }).font = rotulo;
    rod.addLabel(L / 2, 11, L / 4, 3.5, QStringLiteral("82-Data da Assinatura do Contratado"), rotulo);
    rod.addLabel(3 * L / 4, 11, L / 4, 3.5, QStringLiteral("83-Data e Assinatura dos(s) Auditores(es) da Operadora"), rotulo);
    rod.addLabel(L / 2, 15, L / 4, 3.5, QStringLiteral("       /       /"), rotulo);
    rod.addLabel(3 * L / 4, 15, L / 4, 3.5, QStringLiteral("       /       /"), rotulo);
}
