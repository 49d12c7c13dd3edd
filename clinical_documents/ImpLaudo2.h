#pragma once
// The exam report print ("Relatório Médico"): the company heading, the
// patient block, the report text and the signing professional's block, over
// the report headers of CPSLAUDO1. Its look follows the workstation's
// user.ini [relatorios] and config.ini [cabecalho].
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
class Item;
class ImageItem;
class Band;
}

class TImpLaudo2 : public QObject {
    Q_OBJECT
public:
    explicit TImpLaudo2(QObject* parent = nullptr);
    ~TImpLaudo2() override;

    // The report headers printed, one after another (line 5 selects them, parameter CHAVE).
    db::Query* LCPS1 = nullptr;
    // The exam lines of one report (parameter cod_cpslaudo1).
    db::Query* LCPS2 = nullptr;
    // The signing professional's picture; printed when enabled and not null.
    QImage Assinatura;
    bool AssinaturaHabilitada = false;
    // The report text comes from the current exam line of LCPS2 instead of the header.
    bool LaudoDoExame = false;

    // The reports whose origin is that attendance.
    void AbreAtendimento(int numeroorigem);
    // One report.
    void AbreLaudo(int codigocps);
    // LCPS2 on the exam lines of the current report.
    void AbreExames();

    report::Report& QuickRep() { return *m_relatorio; }
    // Lays the reports out; an empty document without one.
    report::Document Documento();

private:
    void QuickRepBeforePrint();
    // The signing professional of the current report: name, title and council line.
    struct Medico {
        QString nome, titulo, conselho, conselhoPagina;
    };
    Medico medico() const;

    std::unique_ptr<report::Report> m_relatorio;
    report::Band* m_rodape = nullptr;
    report::ImageItem* m_logo = nullptr;
    report::ImageItem* m_assinatura = nullptr;
    std::vector<report::Item*> m_textosCabecalho;   // moved right of the logo when it shows
    std::vector<report::Item*> m_linhasPaciente;    // rule lines of the patient block
    std::vector<report::Item*> m_assinaturaPagina;  // the signature block at the foot of each page
    std::vector<report::Item*> m_linhaRodape;       // print time, date, page, user
    // The settings of this run.
    bool m_rodapeLigado = true, m_todaPagina = false, m_comLogo = true, m_pacienteSoInicio = false, m_semTitulo = false,
         m_tituloUmaVez = false, m_cabecalhoConfig = false, m_dataSaida = false;
    QString m_razao, m_matriz, m_filial, m_internet, m_email;
};
