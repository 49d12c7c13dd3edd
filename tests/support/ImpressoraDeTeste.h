#pragma once
// The printer of a test: while it lives it stands in for the system's
// printers (report::setPrinterStandIn), taking every job, or failing every
// one as a printer that is off.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>

#include "platform/report/Document.h"
#include "platform/report/Render.h"

namespace tav::test {

class ImpressoraDeTeste {
public:
    ImpressoraDeTeste()
        : m_antes(report::setPrinterStandIn([this](const report::Document& doc, const report::PrintOptions&, QString* erro) {
              if (!aceita) {
                  if (erro) *erro = QStringLiteral("Impressora desligada");
                  return false;
              }
              impressos << doc.title;
              return true;
          }))
    {
    }
    ~ImpressoraDeTeste() { report::setPrinterStandIn(std::move(m_antes)); }
    ImpressoraDeTeste(const ImpressoraDeTeste&) = delete;
    ImpressoraDeTeste& operator=(const ImpressoraDeTeste&) = delete;

    bool aceita = true;     // false: every job fails, "Impressora desligada"
    QStringList impressos;  // the titles of the jobs it took, in order

private:
    report::PrinterStandIn m_antes;
};

}  // namespace tav::test
