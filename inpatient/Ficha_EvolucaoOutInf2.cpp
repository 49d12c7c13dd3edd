#include "inpatient/Ficha_EvolucaoOutInf2.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

db::Query* fichaUciQuery(QObject* dono, const QStringList& sql)
{
    auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, dono);
    q->setSql(sql);
    return q;
}

// The newest row of one ICU record table of the attendance.
QStringList fichaUciUltimo(const char* colunas, const char* tabela)
{
    return {QStringLiteral("select first 1 ") + QLatin1String(colunas) + QStringLiteral(" from ") + QLatin1String(tabela),
            QStringLiteral("where codigocps = :codigocps"), QStringLiteral("order by indice desc")};
}

QString fichaUciCampo(db::Query* q, const char* nome) { return q->isEmpty() ? QString() : receita::campo(q, nome); }

QString fichaUciData(db::Query* q, const char* nome, const char* formato = "dd/MM/yyyy")
{
    if (q->isEmpty()) return {};
    const QDateTime d = receita::campoData(q, nome);
    return d.isValid() ? d.toString(QLatin1String(formato)) : QString();
}

QString fichaUciTexto(db::Query* q, const char* nome) { return text::plainTextOf(fichaUciCampo(q, nome)); }

}  // namespace

TFicha_EvolucaoOutInf2::TFicha_EvolucaoOutInf2(QObject* parent) : QObject(parent)
{
    Evolucao = fichaUciQuery(
        this, {QStringLiteral("select first 1 EVOLUCAOENF.CODIGOCPS, EVOLUCAOENF.DATAHORA, EVOLUCAOENF.CONTEUDO, EVOLUCAOENF.EVOLUCAO, "
                              "EVOLUCAOENF.DATA1, EVOLUCAOENF.DATA2, EVOLUCAOENF.USER1, EVOLUCAOENF.USER2, EVOLUCAOENF.IMPRESSO, "
                              "CPS1.CONVENIO, Paciente.A_NOME, Paciente.NASC"),
               QStringLiteral("from EVOLUCAOENF EvolucaoEnf"), QStringLiteral("INNER JOIN CPS1 Cps1 ON ( CPS1.CODIGOCPS = EvolucaoEnf.CODIGOCPS)"),
               QStringLiteral("INNER JOIN PACIENTE Paciente ON ( Paciente.CODIGOPAC = CPS1.CODIGOPAC )"),
               QStringLiteral("WHERE EvolucaoEnf.CODIGOCPS = :CODIGOCPS and EvolucaoEnf.tipo = 2"),
               QStringLiteral("ORDER BY EVOLUCAOENF.DATAHORA desc")});
    Inter4 = fichaUciQuery(this, {QStringLiteral("SELECT Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT,"),
                                  QStringLiteral("Inter4.LEITO, Alas.A_NOME, Leitos.A_NOME A_NOME1"), QStringLiteral("FROM INTER4 Inter4"),
                                  QStringLiteral("INNER JOIN ALAS alas on ( Alas.A_ALA = Inter4.A_ALA )"),
                                  QStringLiteral("INNER JOIN Leitos Leitos on ( Leitos.LEITO = Inter4.LEITO )"),
                                  QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS AND INTER4.DATA <= :DATAHORA"),
                                  QStringLiteral("ORDER BY INTER4.DATA DESC, Inter4.DATAFIM DESC, Inter4.HORAFIM"), QStringLiteral("DESC")});
    admissao = fichaUciQuery(this, {QStringLiteral("SELECT motivo, historico FROM ADMISSAOMEDICA"), QStringLiteral("WHERE codigocps  = :codigocps")});
    culturas = fichaUciQuery(this, fichaUciUltimo("tipo, coleta, agente, sensibilidade", "culturaadm"));
    antibiotico = fichaUciQuery(this, fichaUciUltimo("antibiotico, datainicio, datafim", "antibioticos"));
    drogas = fichaUciQuery(this, fichaUciUltimo("droga, ml, concentracao", "drogascontinuas"));
    ventilacao = fichaUciQuery(this, fichaUciUltimo("tipovent, obs, modo, pep, fio2, relacao, ramsey", "ventilacao"));
    // The devices of this attendance only: the newest row of the whole table
    // would print another patient's devices on the sheet.
    outrasInf = fichaUciQuery(this, fichaUciUltimo("*", "acentral"));
    Alta = fichaUciQuery(
        this, {QStringLiteral("select paciente.a_nome,alta.codigocps, paciente.nasc, paciente.sexo, paciente.naturalidade,cps1.a_datafat,"
                              "cps1.datasaida,alta.historico,alta.evolucao, alta.diagnostico,alta.condicao, alta.plano,alta.medicamento, "
                              "alta.medresp, alta.a_medico, alta.data, cps1.A_CID  "),
               QStringLiteral(" from alta"), QStringLiteral("inner join cps1"), QStringLiteral("on cps1.codigocps = alta.codigocps"),
               QStringLiteral("inner join paciente"), QStringLiteral("on cps1.codigopac = paciente.codigopac"),
               QStringLiteral("where alta.codigocps  = :codigocps")});
}

TFicha_EvolucaoOutInf2::~TFicha_EvolucaoOutInf2() = default;

report::Document TFicha_EvolucaoOutInf2::Documento(qint64 codigocps)
{
    using namespace report;
    const auto abre = [codigocps](db::Query* q) {
        q->close();
        q->setParam(QStringLiteral("codigocps"), codigocps);
        q->open();
    };
    for (db::Query* q : {Evolucao, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf, Alta}) abre(q);
    const QDateTime quando = Evolucao->isEmpty() ? QDateTime() : receita::campoData(Evolucao, "DATAHORA");

    // The insurer's name and the age at the evolution.
    QString convenio;
    const QString codConvenio = fichaUciCampo(Evolucao, "CONVENIO");
    if (!codConvenio.isEmpty()) {
        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        c.setSql(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :C"));
        c.setParam(QStringLiteral("C"), codConvenio.toInt());
        c.open();
        if (!c.isEmpty()) convenio = c.field(0)->asString().trimmed();
    }
    const QDate nasc = Evolucao->isEmpty() ? QDate() : receita::campoData(Evolucao, "NASC").date();
    const QString idade = nasc.isValid() && quando.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, quando.date())) : QString();

    // The earliest bed period that began up to the evolution.
    QString leito;
    if (quando.isValid()) {
        Inter4->close();
        Inter4->setParam(QStringLiteral("CODIGOCPS"), codigocps);
        Inter4->setParam(QStringLiteral("DATAHORA"), quando);
        Inter4->open();
        Inter4->last();
        if (!Inter4->isEmpty() && receita::campo(Inter4, "LEITO").toInt() != 0)
            leito = receita::campo(Inter4, "A_NOME") + QStringLiteral(",") + receita::campo(Inter4, "A_NOME1");
        Inter4->close();
    }

    QString titulo = QStringLiteral("Relatório de Alta");
    if (Arquivos::IniUsuario) {
        const QString t = Arquivos::IniUsuario->readString(QStringLiteral("Evolucao"), QStringLiteral("Titulo"), QString()).trimmed();
        if (!t.isEmpty()) titulo = t;
    }

    Report r;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& cab = r.addBand(BandType::Title, 33);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 7, titulo, Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;

    Band& corpo = r.addBand(BandType::PageHeader, 17);
    const auto par = [&normal, &negrito](Band& b, double x, double y, double wr, const QString& rotulo, double wv, const QString& valor) {
        b.addLabel(x, y, wr, 4.5, rotulo, negrito);
        b.addLabel(x + wr, y, wv, 4.5, valor, normal);
    };
    par(corpo, 0, 1, 22, QStringLiteral("Prontuário"), 25, QString::number(codigocps));
    par(corpo, 50, 1, 12, QStringLiteral("Nome:"), L - 62, fichaUciCampo(Evolucao, "A_NOME"));
    par(corpo, 0, 6, 18, QStringLiteral("Convênio:"), 70, convenio);
    par(corpo, 90, 6, 18, QStringLiteral("Ala/Leito:"), L - 108, leito);
    par(corpo, 0, 11, 12, QStringLiteral("Nasc:"), 30, fichaUciData(Evolucao, "NASC"));
    par(corpo, 50, 11, 12, QStringLiteral("Idade:"), 20, idade);
    corpo.addShape(0, 16, L, 0.3, ShapeType::HorizontalLine);

    // One row: the evolution with the admission note and the discharge report.
    Band& det = r.addBand(BandType::Detail, 6);
    det.autoStretch = true;
    Band* ant = &det;
    const auto secao = [&ant, L, &normal, &negrito](const QString& rotulo, const QString& texto) {
        Band& b = ant->addChild(11);
        b.autoStretch = true;
        b.addLabel(0, 1, L, 4.5, rotulo, negrito);
        b.addMemo(0, 5.5, L, 5, texto).font = normal;
        ant = &b;
    };
    det.addLabel(0, 1, L, 4.5, quando.isValid() ? QStringLiteral("Data Evolução: ") + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString(),
                 normal);
    secao(QStringLiteral("Admissão:"), fichaUciTexto(admissao, "HISTORICO"));
    {
        Band& b = ant->addChild(11);
        b.autoStretch = true;
        b.addLabel(0, 1, L, 4.5, QStringLiteral("Evolução do Internamento:"), negrito);
        QTextDocument doc;
        const QString conteudo = fichaUciCampo(Evolucao, "CONTEUDO");
        if (text::isRtf(conteudo)) text::rtfToDocument(conteudo, &doc);
        else doc.setPlainText(conteudo);
        b.addRichText(0, 5.5, L, 5, doc);
        ant = &b;
    }
    secao(QStringLiteral("Suspeita(s) Diagnósticas:"), fichaUciTexto(Alta, "DIAGNOSTICO"));
    secao(QStringLiteral("Condição da Alta:"), fichaUciTexto(Alta, "CONDICAO"));
    secao(QStringLiteral("Orientações após Alta:"), fichaUciTexto(Alta, "PLANO"));

    // The ICU records: the newest row of each.
    Band& uti = ant->addChild(92);
    double y = 1;
    const auto colunas = [&uti, &normal, &negrito, &y](const QString& bloco, const QList<QPair<QString, QString>>& cols, double largura) {
        uti.addLabel(0, y, 40, 4.5, bloco, negrito);
        double x = 40;
        for (const auto& c : cols) {
            uti.addLabel(x, y, largura, 4.5, c.first, negrito);
            uti.addLabel(x, y + 4.5, largura, 4.5, c.second, normal);
            x += largura;
        }
        y += 11;
    };
    colunas(QStringLiteral("Culturas:"),
            {{QStringLiteral("Tipo"), fichaUciCampo(culturas, "TIPO")},
             {QStringLiteral("Coleta"), fichaUciCampo(culturas, "COLETA")},
             {QStringLiteral("Agente"), fichaUciCampo(culturas, "AGENTE")},
             {QStringLiteral("Concentração"), fichaUciCampo(culturas, "AGENTE")}},
            37);
    colunas(QStringLiteral("Drogas:"),
            {{QStringLiteral("Droga"), fichaUciCampo(drogas, "DROGA")},
             {QStringLiteral("ml / h"), fichaUciCampo(drogas, "ML")},
             {QStringLiteral("Concentração"), fichaUciCampo(drogas, "CONCENTRACAO")}},
            49);
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Antibióticos:"), negrito);
    uti.addLabel(40, y, 70, 4.5, fichaUciCampo(antibiotico, "ANTIBIOTICO"), normal);
    uti.addLabel(112, y, 30, 4.5, QStringLiteral("Data Início/Fim:"), negrito);
    uti.addLabel(142, y, L - 142, 4.5, fichaUciData(antibiotico, "DATAINICIO") + QStringLiteral(" / ") + fichaUciData(antibiotico, "DATAFIM"),
                 normal);
    y += 7;
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Ventilação:"), negrito);
    uti.addLabel(40, y, 40, 4.5, fichaUciCampo(ventilacao, "TIPOVENT"), normal);
    uti.addLabel(82, y, L - 82, 4.5, fichaUciCampo(ventilacao, "OBS"), normal);
    y += 5;
    colunas(QString(),
            {{QStringLiteral("Modo:"), fichaUciCampo(ventilacao, "MODO")},
             {QStringLiteral("PEEP"), fichaUciCampo(ventilacao, "PEP")},
             {QStringLiteral("FiO2"), fichaUciCampo(ventilacao, "FIO2")},
             {QStringLiteral("Relação"), fichaUciCampo(ventilacao, "RELACAO")},
             {QStringLiteral("Ramsey"), fichaUciCampo(ventilacao, "RAMSEY")}},
            30);
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Outras Informações:"), negrito);
    y += 5;
    const QList<QPair<QString, QString>> dispositivos = {
        {QStringLiteral("A. Central:"), fichaUciCampo(outrasInf, "ACENTRAL")},
        {QStringLiteral("P.A.M.:"), fichaUciCampo(outrasInf, "PAM")},
        {QStringLiteral("Foley:"), fichaUciCampo(outrasInf, "FOLEY")},
        {QStringLiteral("S.Enteral:"), fichaUciData(outrasInf, "ENTERAL")},
        {QStringLiteral("Sorensen"), fichaUciData(outrasInf, "SORENSEN")},
        {QStringLiteral("Tubo Traqueal"), fichaUciData(outrasInf, "TUBOTRAQUEAL")},
        {QStringLiteral("Dreno Abd"), fichaUciData(outrasInf, "DRENOABD", "dd/MM/yyyy hh:mm")}};
    for (int i = 0; i < dispositivos.size(); ++i) {
        const double x = (i % 4) * (L / 4);
        const double yy = y + (i / 4) * 5;
        uti.addLabel(x, yy, 24, 4.5, dispositivos[i].first, negrito);
        uti.addLabel(x + 24, yy, L / 4 - 25, 4.5, dispositivos[i].second, normal);
    }
    y += 18;
    uti.addShape(L / 2 - 50, y, 100, 0.3, ShapeType::HorizontalLine);
    uti.addLabel(L / 2 - 50, y + 1, 100, 4.5, QStringLiteral("Médico Responsável - CRM"), normal).align = Align::Center;

    internacao::rodape(r, QStringLiteral("Ficha_EvolucaoOutInf2"));
    report::Document doc = r.layout();
    for (db::Query* q : {Evolucao, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf, Alta}) q->close();
    return doc;
}
