#pragma once
// The production and fee report laid out by date (A4 landscape): the same
// fee items as "Honorários Médicos", ordered by professional name and
// date, one group (the professional) with his totals, taxes, net and status
// totals. When the workstation asks for it (user.ini [main] exportatxt=1)
// every generation also writes the items into a "¬"-delimited text file.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "billing_reports/HonorarioForma.h"
#include "billing_reports/HonorarioValores.h"

namespace db {
class Query;
}
namespace report {
class Band;
struct Document;
}

namespace honorario {

// The heading line of the export file.
QString cabecalhoExportacao();
// One item line of the export: 18 fields joined by "¬", nothing escaped.
QString linhaExportacao(const db::Query& q, const Valores& v);
// The export file of this workstation: user.ini [main] exportatxtarquivo,
// else relatorio.txt in the user's documents folder.
QString arquivoExportacao();
// Writes the lines, CR LF ended, in the workstation's 8-bit code page,
// replacing the file, readable and writable by its owner only. Throws
// std::runtime_error naming the file when it cannot be written.
void gravaExportacao(const QString& arquivo, const QStringList& linhas);

}  // namespace honorario

class TRelHonorarioGeral1 : public honorario::FormaHonorario {
public:
    TRelHonorarioGeral1();
    ~TRelHonorarioGeral1() override;

    report::Document gera();

private:
    void monta();
    void inicio();
    bool detalhe();
    bool rodape(report::Band& b);

    bool m_exporta = false;
    QStringList m_exportacao;

    double totalHonorarioProfissional = 0;
    double m_valorGeral = 0, m_retencaoGeral = 0, m_glosaGeral = 0, m_honGeral = 0, m_filmeMed = 0;
    QString m_textoResumos;
};
