#include "attendance/Cad_APACFichas.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <memory>

#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

using namespace report;

namespace {

// One row of a statement on the main database, bound values; empty when none.
struct FichaLinha {
    std::unique_ptr<db::Query> q = std::make_unique<db::Query>();
    QString operator[](const char* campo) const { return db::columnText(q.get(), campo); }
    QVariant valor(const char* campo) const
    {
        db::Field* f = q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
        return f ? f->value() : QVariant();
    }
};

FichaLinha fichaLe(const QString& sql, const QString& nome, const QVariant& valor)
{
    FichaLinha l;
    NaPrincipal(*l.q);
    l.q->setSql(sql);
    l.q->setParam(nome, valor);
    l.q->open();
    return l;
}

QString fichaData(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString fichaCodigo(const QString& c)
{
    // 99.99.99.999-9, as the codes are typed.
    if (c.size() != 10) return c;
    return c.mid(0, 2) + u'.' + c.mid(2, 2) + u'.' + c.mid(4, 2) + u'.' + c.mid(6, 3) + u'-' + c.mid(9, 1);
}

// A framed box with its caption above the value.
double fichaCaixa(Band& b, double x, double y, double w, const QString& rotulo, const QString& valor)
{
    b.addShape(x, y, w, 10, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 6));
    b.addLabel(x + 1, y + 4.5, w - 2, 5, valor, Font(QStringLiteral("Arial"), 9, true));
    return y + 10;
}

void fichaSecao(Band& b, double y, double largura, const QString& titulo)
{
    b.addLabel(0, y, largura, 5, titulo, Font(QStringLiteral("Arial"), 8, true)).setFrame(Frame::box()).setAlign(Align::Center);
}

}  // namespace

namespace apac {

QString LinhaSecretaria(const QString& uf)
{
    static const QList<QPair<QString, QString>> linhas{
        {QStringLiteral("AP"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA AMAPÁ")},
        {QStringLiteral("BA"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA")},
        {QStringLiteral("MG"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE MINAS")},
        {QStringLiteral("PE"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE PERNAMBUCO")},
        {QStringLiteral("SE"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE SERGIPE")},
        {QStringLiteral("PB"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA PARAIBA")},
        {QStringLiteral("SP"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE SÃO PAULO")},
        {QStringLiteral("RJ"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DO RIO DE JANEIRO")},
    };
    for (const auto& l : linhas)
        if (l.first == uf.trimmed()) return l.second;
    return QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA ");
}

QString TextoLinfonodos(const QString& valor)
{
    if (valor == QLatin1String("S")) return QStringLiteral("Sim");
    if (valor == QLatin1String("N")) return QStringLiteral("Não");
    return QStringLiteral("Não Avaliaveis");
}

QString NomeProcedimento(const QString& codigo, const QVariant& tabela)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return QString();
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE GRUPOSUS = :GRUPO AND A_CODAMB = :CODAMB") +
             (tabela.isNull() ? QString() : QStringLiteral(" AND TABELA = :TABELA")));
    q.setParam(QStringLiteral("GRUPO"), c.left(2));
    q.setParam(QStringLiteral("CODAMB"), c.mid(2, 8));
    if (!tabela.isNull()) q.setParam(QStringLiteral("TABELA"), tabela.toInt());
    q.cutLongTextParams = true;
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed().left(400);
}

QString DescricaoCid(const QString& cid, bool longa)
{
    if (cid.trimmed().isEmpty()) return QString();
    const FichaLinha l = fichaLe(QStringLiteral("SELECT DESCR, DESCRICAO FROM CID WHERE CID10 = :CID"), QStringLiteral("CID"), cid.trimmed());
    return longa && !l["DESCRICAO"].isEmpty() ? l["DESCRICAO"] : l["DESCR"];
}

QString CodigoIbge(const QString& cidade, const QString& uf)
{
    if (cidade.trimmed().isEmpty() || uf.trimmed().isEmpty()) return QString();
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FIRST 1 M.MUNCOD FROM CADMUN M INNER JOIN CADUF U ON (U.UFCOD = M.UFCOD) "
                            "WHERE U.UFSIGLA = :UF AND M.MUNNOMEX = :CIDADE"));
    q.setParam(QStringLiteral("UF"), uf.trimmed());
    q.setParam(QStringLiteral("CIDADE"), core::RetiraAcentos(cidade).trimmed().toUpper());
    q.cutLongTextParams = true;
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

report::Document Prepara(Folha folha, int indice, const QString& dataSolicitacao)
{
    const bool frente = folha == Folha::Frente;
    // The front sheet needs the requesting professional: without him it prints no APAC data.
    const FichaLinha a = fichaLe(QStringLiteral("SELECT A.*, C.CONVENIO AS CONVENIOCPS, C.CODIGOPAC FROM APAC A "
                                                "INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS) ") +
                                     (frente ? QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = A.PROFISSIONAL) ") : QString()) +
                                     QStringLiteral("WHERE A.INDICE = :INDICE"),
                                 QStringLiteral("INDICE"), indice);
    db::Query* cps1 = DadosAtendimento()->CPS1;
    const auto cps = [cps1](const char* c) { return db::columnText(cps1, c); };
    const FichaLinha convenio = fichaLe(QStringLiteral("SELECT EMPRESA, TABHON FROM CONVENIO WHERE CONVENIO = :CONVENIO"), QStringLiteral("CONVENIO"),
                                        cps("CONVENIO").toInt());
    // The insurer's company heads the sheet when it names one.
    const QString codigoEmpresa = convenio["EMPRESA"].toInt() > 0 ? convenio["EMPRESA"] : [] {
        db::Query* e = DadosEmpresa()->Empresas;
        db::Field* f = e && e->active() && !e->isEmpty() ? e->findField(QStringLiteral("CODIGO")) : nullptr;
        return f ? f->asString() : QString();
    }();
    const FichaLinha empresa = fichaLe(QStringLiteral("SELECT RAZAOSOCIAL, CNES, UF FROM EMPRESAS WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"),
                                       codigoEmpresa.toInt());
    const FichaLinha pac = fichaLe(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"), QStringLiteral("CODIGOPAC"), cps("CODIGOPAC").toInt());
    const FichaLinha med = fichaLe(QStringLiteral("SELECT M.*, T.DESCRICAO AS CONSELHO FROM MEDICOS M LEFT JOIN TISS12 T ON (T.CODIGO = M.TIPOCONSELHO) "
                                                  "WHERE M.A_MEDICOS = :MEDICO"),
                                   QStringLiteral("MEDICO"), a["PROFISSIONAL"].toInt());
    const QVariant tabela = frente && !convenio["TABHON"].isEmpty() ? QVariant(convenio["TABHON"].toInt()) : QVariant();
    const bool semMedico = LeParametro(QStringLiteral("MediconoAPAC")) == QLatin1String("N");

    auto r = std::make_unique<Report>();
    static const char* const nomes[] = {"Ficha_AtendAPAC1", "Ficha_AtendAPAC2", "Ficha_AtendAPAC3", "Ficha_AtendAPAC4"};
    const QString nomeFicha = QLatin1String(nomes[int(folha)]);
    r->title = nomeFicha;
    r->setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r->page().bodyWidth();
    Band& b = r->addBand(BandType::Title, 262);

    // Heading.
    static const char* const titulos[] = {"LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO DE \nPROCEDIMENTO AMBULATORIO",
                                          "LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO DE \nPROCEDIMENTO AMBULATORIO",
                                          "Laudo Médico Técnico para Emissão de APAC",
                                          "Laudo para Solicitação/Autorização de Procedimento"};
    b.addLabel(0, 0, 40, 5, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 14, true));
    b.addLabel(0, 6, 60, 4, folha == Folha::Solicitacao ? QStringLiteral("APAC") : QStringLiteral("Sistema Único de Saúde"), Font(QStringLiteral("Arial"), 8));
    b.addLabel(0, 10, 60, 4, QStringLiteral("Ministerio da Saúde"), Font(QStringLiteral("Arial"), 8));
    b.addMemo(45, 0, L - 90, 10, QString::fromUtf8(titulos[int(folha)])).font = Font(QStringLiteral("Arial"), 10, true);
    if (folha != Folha::Solicitacao && empresa["UF"] == QLatin1String("BA"))
        b.addLabel(L - 40, 0, 40, 5, QStringLiteral("SESAB"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Right);
    if (folha == Folha::Frente || folha == Folha::Verso)
        b.addLabel(45, 11, L - 90, 4, LinhaSecretaria(empresa["UF"]), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
    double y = 16;
    fichaSecao(b, y, L, QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE (SOLICITANTE)"));
    y += 5;
    fichaCaixa(b, 0, y, L - 70, QStringLiteral("1 - NOME DO ESTABELECIMENTO SOLICITANTE"), empresa["RAZAOSOCIAL"]);
    fichaCaixa(b, L - 70, y, 35, QStringLiteral("2 - CNES"), empresa["CNES"]);
    y = fichaCaixa(b, L - 35, y, 35, QStringLiteral("ATENDIMENTO"), cps("CODIGOCPS"));
    fichaSecao(b, y, L, QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"));
    y += 5;
    fichaCaixa(b, 0, y, L - 40, QStringLiteral("3 NOME DO PACIENTE"), pac["A_NOME"]);
    y = fichaCaixa(b, L - 40, y, 40, QStringLiteral("4 N DO PRONTUARIO"), cps("CODIGOPAC"));
    if (folha != Folha::Verso) {
        const double c = L / 4;
        fichaCaixa(b, 0, y, c, QStringLiteral("5 CARTÃO NACIONAL DE SAÚDE (CNS)"), pac["MATRICULA"]);
        fichaCaixa(b, c, y, c, QStringLiteral("6 DATA DE NASCIMENTO"), fichaData(pac.valor("NASC")));
        fichaCaixa(b, 2 * c, y, c, QStringLiteral("7 SEXO"), pac["SEXO"]);
        y = fichaCaixa(b, 3 * c, y, c, QStringLiteral("8 RAÇA/COR"), core::DescricaoRacaCor(pac["COR"]));
        fichaCaixa(b, 0, y, L - 50, QStringLiteral("9 NOME DA MÃE"), pac["MAE"]);
        y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("10 TELEFONE DE CONTATO"), pac["CELULAR"]);
        fichaCaixa(b, 0, y, L - 50, QStringLiteral("11 NOME DO RESPONSÁVEL"), pac["SEGURADO"]);
        y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("12 TELEFONE DO RESPONSÁVEL"), pac["TELEFONE"]);
        y = fichaCaixa(b, 0, y, L, QStringLiteral("13  ENDEREÇO (RUA, NUMERO, BAIRRO)"),
                       QStringList{pac["ENDERECO"], pac["NUMERO"], pac["BAIRRO"]}.join(QStringLiteral(", ")));
        fichaCaixa(b, 0, y, L - 85, QStringLiteral("14 MUNICIPIO DE RESIDÊNCIA"), pac["CIDADE"]);
        fichaCaixa(b, L - 85, y, 30, QStringLiteral("15 COD. IBGE"), CodigoIbge(pac["CIDADE"], pac["UF"]));
        fichaCaixa(b, L - 55, y, 20, QStringLiteral("16 UF"), pac["UF"]);
        y = fichaCaixa(b, L - 35, y, 35, QStringLiteral("17 CEP"), pac["CEP"]);
    }

    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 8, true);
    if (folha != Folha::Verso) {
        fichaSecao(b, y, L, frente ? QStringLiteral("PROCEDIMENTO SOLICITADO(S)") : QStringLiteral("PROCEDIMENTOS"));
        y += 6;
        for (int i = 1; i <= 6; ++i) {
            if (frente && i == 2) {
                fichaSecao(b, y, L, QStringLiteral("PROCEDIMENTO SECUNDÁRIO"));
                y += 6;
            }
            const QByteArray proc = "PROCED" + QByteArray::number(i);
            const QByteArray qtde = "QTDE" + QByteArray::number(i);
            const QString codigo = a[proc.constData()];
            b.addLabel(0, y, 32, 4.5, fichaCodigo(codigo), n);
            if (frente && i == 1) {
                // The public system's service and classification of the main procedure.
                const FichaLinha sus = fichaLe(QStringLiteral("SELECT FIRST 1 PRD_SRV, PRD_CLF FROM PROCEDIMENTO WHERE CODPROC = :CODPROC"),
                                               QStringLiteral("CODPROC"), codigo.trimmed());
                b.addLabel(33, y, 18, 4.5, QStringLiteral("Serv ") + sus["PRD_SRV"], f);
                b.addLabel(52, y, 18, 4.5, QStringLiteral("Classe ") + sus["PRD_CLF"], f);
            }
            b.addLabel(frente && i == 1 ? 71 : 33, y, L - (frente && i == 1 ? 91 : 53), 4.5, NomeProcedimento(codigo, tabela), f);
            b.addLabel(L - 18, y, 18, 4.5, a[qtde.constData()], n).setAlign(Align::Right);
            y += 5;
        }
    }
    fichaCaixa(b, 0, y, L - 90, QStringLiteral("DESCRIÇÃO DO DIAGNÓSTICO"), DescricaoCid(a["CID"], frente));
    fichaCaixa(b, L - 90, y, 30, QStringLiteral("CID 10 PRINCIPAL"), a["CID"]);
    fichaCaixa(b, L - 60, y, 30, QStringLiteral("CID10 SECUNDÁRIO"), a["CIDSEC"]);
    y = fichaCaixa(b, L - 30, y, 30, QStringLiteral("CID10 CAUSAS ASSOC."), a["CIDOUTRO"]);

    if (folha == Folha::Verso) {
        fichaSecao(b, y, L, QStringLiteral("1 - ONCOLOGIA / IDENTIFICAÇÃO PATOLOGICA DO CASO"));
        y += 5;
        fichaCaixa(b, 0, y, L - 80, QStringLiteral("Localização do tumor primário"), a["LOCALTUMOR"]);
        fichaCaixa(b, L - 80, y, 30, QStringLiteral("CID-10 Tomografia"), a["CIDTUMOR"]);
        y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("Lingonodos Regionais Invadidos"), TextoLinfonodos(a["LIFONODOS"]));
        fichaCaixa(b, 0, y, L / 3, QStringLiteral("Localização de metástases"), a["LOCALMETASTASE"]);
        fichaCaixa(b, L / 3, y, L / 3, QStringLiteral("Estádio UICC"), a["ESTADIOUICC"]);
        y = fichaCaixa(b, 2 * L / 3, y, L / 3, QStringLiteral("Estádio (outro sistema)"), a["ESTADIO"]);
        fichaCaixa(b, 0, y, 40, QStringLiteral("Grau histopatológico"), a["GRAUHISTOPATOLOGICO"]);
        fichaCaixa(b, 40, y, L - 75, QStringLiteral("Diagnóstico cito/histopatológico"), a["DIAGNOSTICOCITO"]);
        y = fichaCaixa(b, L - 35, y, 35, QStringLiteral("Data do diagnóstico"), fichaData(a.valor("DATADIAG")));
        fichaSecao(b, y, L, QStringLiteral("1.1 - QUIMIOTERAPIA"));
        y += 5;
        fichaCaixa(b, 0, y, 50, QStringLiteral("Tratamentos anteriores"), a["TRATAMENTOANTERIOR"] == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"));
        static const char* const finalidades[] = {"Paliativa", "De Controle", "Prévia", "Adjuvante", "Curativa"};
        const int finalidade = a["FINALIDADE"].toInt();
        double x = 52;
        for (int i = 1; i <= 5; ++i) {
            b.addLabel(x, y + 3, 28, 4.5, (finalidade == i ? QStringLiteral("( X ) ") : QStringLiteral("(   ) ")) + QString::fromUtf8(finalidades[i - 1]), f);
            x += 28;
        }
        y += 10;
        for (int i = 1; i <= 3; ++i) {
            const QByteArray t = "TRATAMENTO" + QByteArray::number(i);
            const QByteArray d = "DATATRATAMENTO" + QByteArray::number(i);
            fichaCaixa(b, 0, y, L - 35, QStringLiteral("Tratamento anterior %1").arg(i), a[t.constData()]);
            y = fichaCaixa(b, L - 35, y, 35, QStringLiteral("Data de início"), fichaData(a.valor(d.constData())));
        }
        fichaSecao(b, y, L, QStringLiteral("TRATAMENTO SOLICITADO - Planejamento Terapêutico Global"));
        y += 5;
        fichaCaixa(b, 0, y, 40, QStringLiteral("Continuidade do tratamento"), a["CONTINUIDADETRATAMENTO"] == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"));
        fichaCaixa(b, 40, y, 40, QStringLiteral("Data de início"), fichaData(a.valor("DATAINICIOTRATAMENTO")));
        fichaCaixa(b, 80, y, L - 140, QStringLiteral("Esquema"), a["ESQUEMA"]);
        fichaCaixa(b, L - 60, y, 30, QStringLiteral("Meses planejados"), a["MESESPLANEJADOS"]);
        y = fichaCaixa(b, L - 30, y, 30, QStringLiteral("Meses autorizados"), a["MESESAUTORIZADOS"]);
    }

    if (folha == Folha::Laudo) {
        fichaSecao(b, y, L, QStringLiteral("RESUMO DO EXAME FÍSCIO"));
        y += 6;
        const QPair<const char*, const char*> olhos[] = {
            {"Pressão Intraocular Inicial Olho Direito.:", "PIO_INICIAL_OD"}, {"Pressão Intraocular Inicial Olho Esquerdo:", "PIO_INICIAL_OE"},
            {"Pressão Intraocular Olho Direito.........:", "PIO_OD"},         {"Pressão Intraocular Olho Esquerdo........:", "PIO_OE"},
            {"Escavação inicial Olho Direito...........:", "ESC_INICIAL_OD"}, {"Escavação inicial Olho Esquerdo..........:", "ESC_INICIAL_OE"},
            {"Escavação Olho Direito...................:", "ESC_OD"},         {"Escavação Olho Esquerdo..................:", "ESC_OE"},
            {"Colírio em uso...........................:", "COLIRIO"}};
        for (const auto& o : olhos) {
            b.addLabel(0, y, 80, 4.5, QString::fromUtf8(o.first), Font(QStringLiteral("Courier New"), 8));
            b.addLabel(82, y, 40, 4.5, a[o.second], n);
            y += 4.5;
        }
        b.addMemo(0, y + 1, L, 14, QStringLiteral("Exames: ") + a["EXAMES"]).font = f;
        y += 16;
        b.addLabel(0, y, 60, 4.5, QStringLiteral("Validade: ") + fichaData(a.valor("VALIDADE")), f);
        y += 12;
        b.addShape(L / 2, y, L / 2 - 5, 1, ShapeType::HorizontalLine);
        b.addLabel(L / 2, y + 1, L / 2, 4.5, med["A_NOME"], n).setAlign(Align::Center);
        b.addLabel(L / 2, y + 5.5, L / 2, 4.5, med["TIPOCONSELHO"], f).setAlign(Align::Center);
        b.addLabel(L / 2, y + 10, L / 2, 4.5, QStringLiteral("nº ") + med["A_CREMEB"], f).setAlign(Align::Center);
        y += 16;
    }

    if (frente || folha == Folha::Solicitacao) {
        fichaSecao(b, y, L, frente ? QStringLiteral("JUSTIFICATIVA") : QStringLiteral("JUSTIFICATIVA DO PROCEDIMENTO"));
        b.addMemo(0, y + 6, L, 22, a["OBSERVACAO"]).font = f;
        y += 30;
        fichaSecao(b, y, L, QStringLiteral("SOLICITAÇÃO"));
        y += 5;
        QString nome, documento, caixaCpf, caixaCns;
        if (frente) {
            // A registered card number (SUS above "0") goes before the CPF.
            const bool cns = med["SUS"] > QLatin1String("0");
            caixaCpf = cns ? QStringLiteral("(         )CPF") : QStringLiteral("(     x    )CPF");
            caixaCns = cns ? QStringLiteral("(    x     )CNS") : QStringLiteral("(         )CNS");
            nome = med["A_NOME"];
            documento = cns ? med["SUS"] : med["A_CPF"];
        } else {
            caixaCpf = semMedico ? QStringLiteral("(          )CPF") : QStringLiteral("(    X     )CPF");
            // The attendance's responsible physician.
            const FichaLinha resp = fichaLe(QStringLiteral("SELECT A_NOME, A_CPF FROM MEDICOS WHERE A_MEDICOS = :MEDICO"), QStringLiteral("MEDICO"),
                                            cps("MEDRESP").toInt());
            nome = resp["A_NOME"];
            documento = resp["A_CPF"];
        }
        if (semMedico) nome.clear(), documento.clear();
        fichaCaixa(b, 0, y, L - 90, QStringLiteral("NOME DO PROFISSIONAL SOLICITANTE"), nome);
        b.addLabel(L - 88, y + 1, 28, 4, caixaCpf, f);
        if (frente) b.addLabel(L - 88, y + 5, 28, 4, caixaCns, f);
        y = fichaCaixa(b, L - 60, y, 60, QStringLiteral("Nº DOCUMENTO (CNS/CPF) DO PROFISSIONAL"), documento);
        fichaCaixa(b, 0, y, 40, QStringLiteral("DATA DA SOLICITAÇÃO"), frente ? dataSolicitacao : QString());
        y = fichaCaixa(b, 40, y, L - 40, QStringLiteral("ASSINATURA E CARIMBO"), QString());
    }

    // Who printed it, and which form it is.
    Band& rodape = r->addBand(BandType::PageFooter, 6);
    db::Query* v = DadosUsuarios()->Vendedor;
    const auto usuario = [v](const char* c) { return db::columnText(v, c); };
    const QString atendente = usuario("APELIDO").isEmpty() ? usuario("A_NOME") : usuario("APELIDO");
    rodape.addLabel(0, 0, 60, 4, QDateTime::currentDateTime().toString(QStringLiteral("hh:mm dd/MM/yyyy")), Font(QStringLiteral("Arial"), 7));
    rodape.addLabel(60, 0, 80, 4, QStringLiteral("Atendente: ") + atendente, Font(QStringLiteral("Arial"), 7));
    rodape.addLabel(L - 40, 0, 40, 4, nomeFicha, Font(QStringLiteral("Arial"), 6)).setAlign(Align::Right);
    return r->layout();
}

}  // namespace apac
