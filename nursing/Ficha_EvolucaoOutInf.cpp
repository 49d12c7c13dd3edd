#include "nursing/Ficha_EvolucaoOutInf.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QTextDocument>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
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

db::Query* evolUciQuery(QObject* dono, const QStringList& sql)
{
    auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, dono);
    q->setSql(sql);
    return q;
}

// The newest row of one ICU record table of the attendance.
QStringList evolUciUltimo(const char* colunas, const char* tabela)
{
    return {QStringLiteral("select first 1 ") + QLatin1String(colunas) + QStringLiteral(" from ") + QLatin1String(tabela),
            QStringLiteral("where codigocps = :codigocps"), QStringLiteral("order by indice desc")};
}

QString evolUciCampo(db::Query* q, const char* nome) { return !q->active() || q->isEmpty() ? QString() : receita::campo(q, nome); }

QString evolUciData(db::Query* q, const char* nome, const char* formato = "dd/MM/yyyy")
{
    if (!q->active() || q->isEmpty()) return {};
    const QDateTime d = receita::campoData(q, nome);
    return d.isValid() ? d.toString(QLatin1String(formato)) : QString();
}

}  // namespace

TFicha_EvolucaoOutInf::TFicha_EvolucaoOutInf(QObject* parent) : QObject(parent)
{
    Evolucao = evolUciQuery(
        this, {QStringLiteral("select first 1 EvolucaoEnf.CODIGOCPS, EvolucaoEnf.DATAHORA, EvolucaoEnf.CONTEUDO, EvolucaoEnf.EVOLUCAO, "
                              "EvolucaoEnf.USER1, CPS1.CONVENIO, Paciente.A_NOME, Paciente.NASC"),
               QStringLiteral("from EVOLUCAOENF EvolucaoEnf"), QStringLiteral("INNER JOIN CPS1 Cps1 ON ( CPS1.CODIGOCPS = EvolucaoEnf.CODIGOCPS)"),
               QStringLiteral("INNER JOIN PACIENTE Paciente ON ( Paciente.CODIGOPAC = CPS1.CODIGOPAC )"),
               QStringLiteral("WHERE EvolucaoEnf.CODIGOCPS = :CODIGOCPS and EvolucaoEnf.tipo = 2 and Evolucaoenf.evolucao =:evolucao"),
               QStringLiteral("ORDER BY EvolucaoEnf.DATAHORA desc")});
    Inter4 = evolUciQuery(this, {QStringLiteral("SELECT Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT,"),
                                 QStringLiteral("Inter4.LEITO, Alas.A_NOME, Leitos.A_NOME A_NOME1"), QStringLiteral("FROM INTER4 Inter4"),
                                 QStringLiteral("INNER JOIN ALAS alas on ( Alas.A_ALA = Inter4.A_ALA )"),
                                 QStringLiteral("INNER JOIN Leitos Leitos on ( Leitos.LEITO = Inter4.LEITO )"),
                                 QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS and inter4.data <= :DATAHORA"),
                                 QStringLiteral("ORDER BY Inter4.data DESC, Inter4.DATAFIM DESC, Inter4.HORAFIM DESC")});
    admissao = evolUciQuery(this, {QStringLiteral("select motivo, historico from admissaomedica"), QStringLiteral("where codigocps = :codigocps")});
    culturas = evolUciQuery(this, evolUciUltimo("tipo, coleta, agente, sensibilidade", "culturaadm"));
    antibiotico = evolUciQuery(this, evolUciUltimo("antibiotico, datainicio, datafim", "antibioticos"));
    drogas = evolUciQuery(this, evolUciUltimo("droga, ml, concentracao", "drogascontinuas"));
    ventilacao = evolUciQuery(this, evolUciUltimo("tipovent, obs, modo, pep, fio2, relacao, ramsey", "ventilacao"));
    // The devices of this attendance only.
    outrasInf = evolUciQuery(this, evolUciUltimo("*", "acentral"));
}

TFicha_EvolucaoOutInf::~TFicha_EvolucaoOutInf() = default;

bool TFicha_EvolucaoOutInf::Abre(qint64 codigocps, qint64 evolucao)
{
    Evolucao->close();
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigocps);
    Evolucao->setParam(QStringLiteral("evolucao"), evolucao);
    Evolucao->open();
    if (Evolucao->isEmpty()) {
        Evolucao->close();
        return false;
    }
    for (db::Query* q : {admissao, culturas, antibiotico, drogas, ventilacao, outrasInf}) {
        q->close();
        q->setParam(QStringLiteral("codigocps"), codigocps);
        q->open();
    }
    return true;
}

report::Document TFicha_EvolucaoOutInf::Documento()
{
    using namespace report;
    const bool ha = Evolucao->active() && !Evolucao->isEmpty();
    const QDateTime quando = ha ? receita::campoData(Evolucao, "DATAHORA") : QDateTime();
    const qint64 codigocps = ha ? evolUciCampo(Evolucao, "CODIGOCPS").toLongLong() : 0;

    QString convenio;
    const QString codConvenio = evolUciCampo(Evolucao, "CONVENIO");
    if (!codConvenio.isEmpty()) {
        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        c.setSql(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :C"));
        c.setParam(QStringLiteral("C"), codConvenio.toInt());
        c.open();
        if (!c.isEmpty()) convenio = c.field(0)->asString().trimmed();
    }
    const QDate nasc = ha ? receita::campoData(Evolucao, "NASC").date() : QDate();
    w_Idade = nasc.isValid() && quando.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, quando.date())) : QString();

    // The bed period in force at the evolution: the newest that began by then.
    w_Leito.clear();
    if (quando.isValid()) {
        Inter4->close();
        Inter4->setParam(QStringLiteral("CODIGOCPS"), codigocps);
        Inter4->setParam(QStringLiteral("DATAHORA"), quando);
        Inter4->open();
        if (!Inter4->isEmpty() && receita::campo(Inter4, "LEITO").toInt() != 0)
            w_Leito = receita::campo(Inter4, "A_NOME") + QStringLiteral(",") + receita::campo(Inter4, "A_NOME1");
    }
    if (Arquivos::IniUsuario) {
        const QString t = Arquivos::IniUsuario->readString(QStringLiteral("Evolucao"), QStringLiteral("Titulo"), QString()).trimmed();
        if (!t.isEmpty()) w_Titulo = t;
    }
    const QString dataEvolucao = quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    const QColor prata(192, 192, 192);

    Band& cab = r.addBand(BandType::Title, 38);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 7, w_Titulo, Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;
    cab.addLabel(L - 75, 32, 30, 4.5, QStringLiteral("Data Evolução:"), negrito);
    cab.addLabel(L - 45, 32, 45, 4.5, dataEvolucao, normal);

    Band& corpo = r.addBand(BandType::PageHeader, 17);
    const auto par = [&normal, &negrito](Band& b, double x, double y, double wr, const QString& rotulo, double wv, const QString& valor) {
        b.addLabel(x, y, wr, 4.5, rotulo, negrito);
        b.addLabel(x + wr, y, wv, 4.5, valor, normal);
    };
    par(corpo, 0, 1, 22, QStringLiteral("Prontuário"), 25, QString::number(codigocps));
    par(corpo, 50, 1, 12, QStringLiteral("Nome:"), L - 62, evolUciCampo(Evolucao, "A_NOME"));
    par(corpo, 0, 6, 18, QStringLiteral("Convênio:"), 70, convenio);
    par(corpo, 90, 6, 18, QStringLiteral("Ala/Leito:"), L - 108, w_Leito);
    par(corpo, 0, 11, 12, QStringLiteral("Nasc:"), 30, evolUciData(Evolucao, "NASC"));
    par(corpo, 50, 11, 12, QStringLiteral("Idade:"), 20, w_Idade);
    corpo.addShape(0, 16, L, 0.3, ShapeType::HorizontalLine);

    Band& det = r.addBand(BandType::Detail, 6);
    det.autoStretch = true;
    Band* ant = &det;
    if (ChildBand1) {
        // The admission history on silver, before the evolution.
        Band& adm = det.addChild(12);
        adm.autoStretch = true;
        Item& fundo = adm.addLabel(0, 0, 30, 10, QString(), negrito);
        fundo.background = prata;
        adm.addLabel(1, 0.5, 28, 4.5, QStringLiteral("Historico da"), negrito);
        adm.addLabel(1, 5, 28, 4.5, QStringLiteral("Admissão:"), negrito);
        adm.addMemo(32, 0.5, L - 32, 5, text::plainTextOf(evolUciCampo(admissao, "HISTORICO"))).font = normal;
        ant = &adm;
    }
    {
        Band& ev = ant->addChild(12);
        ev.autoStretch = true;
        ev.addLabel(0, 1, 30, 4.5, evolUciCampo(Evolucao, "EVOLUCAO"), negrito);
        ev.addLabel(32, 1, 40, 4.5, dataEvolucao, negrito);
        QTextDocument doc;
        const QString conteudo = evolUciCampo(Evolucao, "CONTEUDO");
        if (text::isRtf(conteudo)) text::rtfToDocument(conteudo, &doc);
        else doc.setPlainText(conteudo);
        ev.addRichText(0, 6, L, 5, doc);
        ant = &ev;
    }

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
            {{QStringLiteral("Tipo"), evolUciCampo(culturas, "TIPO")},
             {QStringLiteral("Coleta"), evolUciCampo(culturas, "COLETA")},
             {QStringLiteral("Agente"), evolUciCampo(culturas, "AGENTE")}},
            49);
    colunas(QStringLiteral("Drogas:"),
            {{QStringLiteral("Droga"), evolUciCampo(drogas, "DROGA")},
             {QStringLiteral("ml / h"), evolUciCampo(drogas, "ML")},
             {QStringLiteral("Concentração"), evolUciCampo(drogas, "CONCENTRACAO")}},
            49);
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Antibióticos:"), negrito);
    uti.addLabel(40, y, 70, 4.5, evolUciCampo(antibiotico, "ANTIBIOTICO"), normal);
    uti.addLabel(112, y, 30, 4.5, QStringLiteral("Data Início/Fim:"), negrito);
    uti.addLabel(142, y, L - 142, 4.5, evolUciData(antibiotico, "DATAINICIO") + QStringLiteral(" / ") + evolUciData(antibiotico, "DATAFIM"), normal);
    y += 7;
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Ventilação:"), negrito);
    uti.addLabel(40, y, 40, 4.5, evolUciCampo(ventilacao, "TIPOVENT"), normal);
    uti.addLabel(82, y, L - 82, 4.5, evolUciCampo(ventilacao, "OBS"), normal);
    y += 5;
    colunas(QString(),
            {{QStringLiteral("Modo:"), evolUciCampo(ventilacao, "MODO")},
             {QStringLiteral("PEEP"), evolUciCampo(ventilacao, "PEP")},
             {QStringLiteral("FiO2"), evolUciCampo(ventilacao, "FIO2")},
             {QStringLiteral("Relação"), evolUciCampo(ventilacao, "RELACAO")},
             {QStringLiteral("Ramsey"), evolUciCampo(ventilacao, "RAMSEY")}},
            30);
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Outras Informações:"), negrito);
    y += 5;
    const QList<QPair<QString, QString>> dispositivos = {
        {QStringLiteral("A. Central:"), evolUciCampo(outrasInf, "ACENTRAL")},
        {QStringLiteral("P.A.M.:"), evolUciCampo(outrasInf, "PAM")},
        {QStringLiteral("Foley:"), evolUciCampo(outrasInf, "FOLEY")},
        {QStringLiteral("S.Enteral:"), evolUciData(outrasInf, "ENTERAL")},
        {QStringLiteral("Sorensen"), evolUciData(outrasInf, "SORENSEN")},
        {QStringLiteral("Tubo Traqueal"), evolUciData(outrasInf, "TUBOTRAQUEAL")},
        {QStringLiteral("Dreno Abd"), evolUciData(outrasInf, "DRENOABD", "dd/MM/yyyy hh:mm")}};
    for (int i = 0; i < dispositivos.size(); ++i) {
        const double x = (i % 4) * (L / 4);
        const double yy = y + (i / 4) * 5;
        uti.addLabel(x, yy, 24, 4.5, dispositivos[i].first, negrito);
        uti.addLabel(x + 24, yy, L / 4 - 25, 4.5, dispositivos[i].second, normal);
    }
    y += 18;
    uti.addShape(L / 2 - 50, y, 100, 0.3, ShapeType::HorizontalLine);
    uti.addLabel(L / 2 - 50, y + 1, 100, 4.5, QStringLiteral("Médico Responsável - CRM"), normal).align = Align::Center;

    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    Item& faixa = rod.addLabel(0, 0.5, L, 4.5, QString(), pequena);
    faixa.background = prata;
    rod.addLabel(2, 1, 50, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rod.addSystemData(52, 1, 30, 4, SystemData::Date, QStringLiteral("'Data Imp: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(82, 1, 26, 4, SystemData::Time, QStringLiteral("'Horário Imp: 'hh:mm")).font = pequena;
    rod.addSystemData(108, 1, 20, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(L - 58, 1, 56, 4, QStringLiteral("Data Evolução: ") + dataEvolucao, pequena).align = Align::Right;

    report::Document documento = r.layout();
    for (db::Query* q : {Evolucao, Inter4, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf}) q->close();
    return documento;
}
