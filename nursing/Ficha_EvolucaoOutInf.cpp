/*
 * Builds the A4 sheet of one evolution text together with clinical rows of the same attendance.
 * The constructor prepares the queries, Abre loads them for one attendance and evolution number,
 * and Documento copies their values into a report made afresh on each call. The sheet is a chain
 * of child bands under one detail band: admission history, evolution text, then the rows that
 * evolucaouci::registros adds. Documento closes the queries at its end, so each print needs its
 * own successful Abre first.
 */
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
#include "inpatient/Ficha_EvolucaoOutInf2.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

TFicha_EvolucaoOutInf::TFicha_EvolucaoOutInf(QObject* parent) : QObject(parent)
{
    // The joins are inner, so an evolution whose attendance or patient row is missing yields
    // nothing and Abre returns false. If several rows match the same number, the descending
    // DATAHORA with "first 1" keeps the newest.
    Evolucao = evolucaouci::consulta(
        this, {QStringLiteral("select first 1 EvolucaoEnf.CODIGOCPS, EvolucaoEnf.DATAHORA, EvolucaoEnf.CONTEUDO, EvolucaoEnf.EVOLUCAO, "
                              "EvolucaoEnf.USER1, CPS1.CONVENIO, Paciente.A_NOME, Paciente.NASC"),
               QStringLiteral("from EVOLUCAOENF EvolucaoEnf"), QStringLiteral("INNER JOIN CPS1 Cps1 ON ( CPS1.CODIGOCPS = EvolucaoEnf.CODIGOCPS)"),
               QStringLiteral("INNER JOIN PACIENTE Paciente ON ( Paciente.CODIGOPAC = CPS1.CODIGOPAC )"),
               QStringLiteral("WHERE EvolucaoEnf.CODIGOCPS = :CODIGOCPS and EvolucaoEnf.tipo = '2' /* a text: other kinds are letters */ and Evolucaoenf.evolucao =:evolucao"),
               QStringLiteral("ORDER BY EvolucaoEnf.DATAHORA desc")});
    const evolucaouci::Consultas c = evolucaouci::criaConsultas(this);
    Inter4 = c.inter4;
    admissao = c.admissao;
    culturas = c.culturas;
    antibiotico = c.antibiotico;
    drogas = c.drogas;
    ventilacao = c.ventilacao;
    outrasInf = c.outrasInf;
}

TFicha_EvolucaoOutInf::~TFicha_EvolucaoOutInf() = default;

// The evolution query decides alone: when it finds no row of type '2' it is closed again and the
// function leaves before touching the clinical queries.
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
    // Each query is closed before its parameter changes, so open reads the rows of this attendance
    // and not those of an earlier call. Inter4 is left out because the bed also depends on the
    // evolution's moment; Documento passes both to evolucaouci::leito.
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
    const qint64 codigocps = ha ? receita::campo(Evolucao, "CODIGOCPS").toLongLong() : 0;

    const QString convenio = evolucaouci::nomeConvenio(receita::campo(Evolucao, "CONVENIO"));
    const QDate nasc = ha ? receita::campoData(Evolucao, "NASC").date() : QDate();
    // The age is counted up to the evolution's date and not up to today, so a later reprint shows
    // the same age. It stays blank when either date is invalid.
    w_Idade = nasc.isValid() && quando.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, quando.date())) : QString();

    // The bed period in force at the evolution: the newest that began by then.
    w_Leito = evolucaouci::leito(Inter4, codigocps, quando, false);
    // The result goes back into the member, so a further print starts from the title this one
    // ended with.
    w_Titulo = evolucaouci::titulo(w_Titulo);
    const QString dataEvolucao = quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // A4 is 210 mm wide and the margins take 10 on each side, so L is 190. The date caption below
    // then starts at 115 and its value runs from 145 to the right edge.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    const QColor prata(192, 192, 192);

    Band& cab = r.addBand(BandType::Title, 38);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 7, w_Titulo, Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;
    cab.addLabel(L - 75, 32, 30, 4.5, QStringLiteral("Data Evolução:"), negrito);
    cab.addLabel(L - 45, 32, 45, 4.5, dataEvolucao, normal);

    evolucaouci::cabecalhoPaciente(r, L, codigocps, Evolucao, convenio, w_Leito, w_Idade);

    Band& det = r.addBand(BandType::Detail, 6);
    det.autoStretch = true;
    // ant points to the last band of the chain. Every section hangs itself under ant and then
    // becomes ant, which keeps the printed order; with the admission history switched off, the
    // evolution hangs directly under det.
    Band* ant = &det;
    if (ChildBand1) {
        // The admission history on silver, before the evolution.
        Band& adm = det.addChild(12);
        adm.autoStretch = true;
        Item& fundo = adm.addLabel(0, 0, 30, 10, QString(), negrito);
        fundo.background = prata;
        adm.addLabel(1, 0.5, 28, 4.5, QStringLiteral("Historico da"), negrito);
        adm.addLabel(1, 5, 28, 4.5, QStringLiteral("Admissão:"), negrito);
        adm.addMemo(32, 0.5, L - 32, 5, text::plainTextOf(receita::campo(admissao, "HISTORICO"))).font = normal;
        ant = &adm;
    }
    {
        Band& ev = ant->addChild(12);
        ev.autoStretch = true;
        ev.addLabel(0, 1, 30, 4.5, receita::campo(Evolucao, "EVOLUCAO"), negrito);
        ev.addLabel(32, 1, 40, 4.5, dataEvolucao, negrito);
        QTextDocument doc;
        const QString conteudo = receita::campo(Evolucao, "CONTEUDO");
        // The text may be stored as RTF or as plain text. RTF is converted with its formatting;
        // anything else goes through setPlainText, so characters that look like markup print as
        // typed.
        if (text::isRtf(conteudo)) text::rtfToDocument(conteudo, &doc);
        else doc.setPlainText(conteudo);
        ev.addRichText(0, 6, L, 5, doc);
        ant = &ev;
    }

    // The queries are matched by position and are all db::Query pointers, so two of them swapped
    // would still compile and print under the wrong heading.
    evolucaouci::registros(*ant, L, {Inter4, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf}, false);

    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    Item& faixa = rod.addLabel(0, 0.5, L, 4.5, QString(), pequena);
    faixa.background = prata;
    rod.addLabel(2, 1, 50, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rod.addSystemData(52, 1, 30, 4, SystemData::Date, QStringLiteral("'Data Imp: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(82, 1, 26, 4, SystemData::Time, QStringLiteral("'Horário Imp: 'hh:mm")).font = pequena;
    rod.addSystemData(108, 1, 20, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(L - 58, 1, 56, 4, QStringLiteral("Data Evolução: ") + dataEvolucao, pequena).align = Align::Right;

    // The layout is complete before the loop closes the queries, Inter4 included; closing them
    // earlier would take the rows away from anything still reading them.
    report::Document documento = r.layout();
    for (db::Query* q : {Evolucao, Inter4, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf}) q->close();
    return documento;
}
