#pragma once
// Exception classes of the platform layer. Every failure carries its exact user-visible message;
// subsystems raise these instead of returning error codes.
#include <stdexcept>
#include <string>

namespace kvd {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

#define KVD_EXCEPTION(Name, Base)                   \
    class Name : public Base {                      \
    public:                                         \
        using Base::Base;                           \
    };

KVD_EXCEPTION(EAbort, Exception)
KVD_EXCEPTION(EStreamError, Exception)
KVD_EXCEPTION(EFileStreamError, EStreamError)
KVD_EXCEPTION(EFOpenError, EFileStreamError)
KVD_EXCEPTION(EFCreateError, EFileStreamError)
KVD_EXCEPTION(EFilerError, EStreamError)
KVD_EXCEPTION(EReadError, EFilerError)
KVD_EXCEPTION(EWriteError, EFilerError)
KVD_EXCEPTION(EClassNotFound, EFilerError)
KVD_EXCEPTION(EConvertError, Exception)
KVD_EXCEPTION(EListError, Exception)
KVD_EXCEPTION(EInvalidOperation, Exception)
KVD_EXCEPTION(EInvalidGraphic, Exception)
KVD_EXCEPTION(EOutOfResources, Exception)
KVD_EXCEPTION(EPrinter, Exception)
KVD_EXCEPTION(EOleError, Exception)
KVD_EXCEPTION(EZovaVaveError, Exception)

#undef KVD_EXCEPTION

// printf-style formatting for messages such as "Property %s does not exist".
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kvd
