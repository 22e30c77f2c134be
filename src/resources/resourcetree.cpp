// The resource tree (src/resources/resources and src/resources/images) is compiled into
// this library; Qt registers it when the program starts, so nothing has to call in here.
